// Fonts for drawing text: a scalable face rendered with FreeType at one pixel
// size, anti-aliased and hinted, with whole-pixel advances so that the same
// text always gives the same pixels. The device's "System" face is DejaVu Sans
// (Debian's fonts-dejavu-core). No kerning: a text's width is the sum of its
// characters' advances, which keeps measuring and drawing in step.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/dpi.h"
#include "platform/gfx/font/glyph.h"

namespace device::gdi {

class GlyphCache;

class Font {
 public:
  // "System" 8 points on a 96 dpi handheld screen: 8 * 96 / 72 = 10.7, so an
  // 11-pixel em. That gives a 14-pixel line and 7-pixel average characters.
  // At other DPIs the em is this one scaled, so that text keeps its size
  // against the other lengths designed at 96 dpi (22 pixels at 192).
  static constexpr int kSystemPixelSize = 11;
  static constexpr const char* kSystemFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kSystemBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  static constexpr int systemPixelSize(int dpi) { return scaleToDpi(kSystemPixelSize, dpi); }

  // At the device's DPI unless told. Made on first use for each DPI and kept
  // for the process; safe from any thread. Throw std::runtime_error naming the
  // missing file when the font package is not installed.
  static const Font& system(int dpi = deviceDpi());
  static const Font& systemBold(int dpi = deviceDpi());  // window captions

  // Throws std::runtime_error naming `file` when it cannot be loaded.
  Font(const std::string& file, int pixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  int pixelSize() const { return m_pixelSize; }
  int height() const { return m_ascent + m_descent; }  // from one line's top to the next one's
  int ascent() const { return m_ascent; }              // rows from a line's top down to the baseline
  int descent() const { return m_descent; }
  int underlineOffset() const { return m_underlineOffset; }  // rows below the baseline
  // The average width of the 52 Latin letters, rounded: the horizontal
  // dialog base unit.
  int averageCharWidth() const { return m_averageCharWidth; }

  // Sum of the advances of the text as one line, surrogate pairs as one
  // character. Nothing is treated specially: no prefixes, no line breaks.
  int textWidth(std::u16string_view text) const;
  // A code point the font lacks gives the font's missing-glyph box. Safe from
  // any thread; the reference stays valid as long as the font.
  const Glyph& glyph(char32_t codePoint) const;

 private:
  std::unique_ptr<GlyphCache> m_glyphs;
  int m_pixelSize;
  int m_ascent;
  int m_descent;
  int m_underlineOffset;
  int m_averageCharWidth;
};

}  // namespace device::gdi
