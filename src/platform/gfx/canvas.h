// Drawing onto a surface for the window system: rectangles, lines, focus
// rectangles, text and icons. Coordinates are logical: (0, 0) is the
// surface's pixel `origin`. Rectangles are left, top, right, bottom with the
// right column and bottom row left out. Nothing is ever written outside the
// clip rectangle (in surface coordinates) or outside the surface.
//
// Every operation locks the surface for writing for its own length only, so
// a capture of the screen can run between two operations of a long paint;
// a window that must not be seen half painted draws into a back buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gfx/draw_text_format.h"
#include "platform/gfx/font/font.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace device::gdi {

struct ClipBox;

// Colours as the device's graphics interface passes them: 0x00BBGGRR.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return COLORREF{red} | (COLORREF{green} << 8) | (COLORREF{blue} << 16);
}

// The 0x00RRGGBB form of the pixel routines.
constexpr std::uint32_t rgbOf(COLORREF color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

struct Extent {
  int width = 0;
  int height = 0;
};

class Canvas {
 public:
  // Origin (0, 0); clipped to the surface only.
  explicit Canvas(Surface& surface);
  Canvas(Surface& surface, POINT origin, const RECT& clip);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  POINT origin() const { return m_origin; }
  void setOrigin(POINT origin) { m_origin = origin; }
  RECT clip() const { return m_clip; }
  void setClip(const RECT& clip) { m_clip = clip; }  // surface coordinates
  void clearClip();                                  // back to the whole surface

  void fillRect(const RECT& rect, COLORREF color);
  // The rectangle's outermost `width` rows and columns (at least 1).
  void frameRect(const RECT& rect, COLORREF color, int width = 1);
  // Bresenham's line: every pixel from `from` on, `to` left out as with
  // rectangles, so consecutive lines meet without a doubled pixel.
  void drawLine(POINT from, POINT to, COLORREF color);
  // Inverts every other pixel of the rectangle's border (those whose logical
  // x + y is even), so drawing it a second time removes it.
  void drawFocusRect(const RECT& rect);
  void invertRect(const RECT& rect);

  // `format`: DT_ flags. Text is clipped to `rect` unless DT_NOCLIP; lines
  // are font.height() apart, the first at the top (or centred with
  // DT_VCENTER, at the bottom with DT_BOTTOM). Unless DT_NOPREFIX, "&x"
  // underlines x and "&&" draws "&". Glyph coverage is mixed with what is
  // already there.
  void drawText(std::u16string_view text, const RECT& rect, unsigned format, COLORREF color, const Font& font);
  // One line's advance width and the font's line height; "&" and line breaks
  // are ordinary characters here.
  static Extent textExtent(std::u16string_view text, const Font& font);

  // `argb`: width x height pixels 0xAARRGGBB, top row first, alpha not
  // premultiplied; alpha 0 leaves the surface as it was.
  void drawImage(const std::uint32_t* argb, int width, int height, int x, int y);

 private:
  ClipBox toSurface(const RECT& rect) const;
  ClipBox clipBox(const PixelView& view) const;  // the clip rectangle on the surface

  Surface& m_surface;
  POINT m_origin;
  RECT m_clip;
};

}  // namespace device::gdi
