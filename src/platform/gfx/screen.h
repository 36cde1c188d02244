// A screen as the device draws on it and captures copy from it: its size and
// pixel format, locked access to its rows, and a record of what changed. The
// emulated framebuffer is one (frame_buffer_screen.h); capture, composition
// and the device window see only this interface.
//
//   16 bpp: RGB565 words        24 bpp: blue, green, red bytes
//    8 bpp: indexes into the system palette (a palette device)
//   32 bpp: blue, green, red and an unused byte (0 on the device's own
//           screens; a served display may leave it set, which costs nothing
//           since every copy out of a screen clears it)
//
// The window system draws on one thread while captures copy from another, so
// the pixels are guarded: every write and every copy holds the screen's lock,
// and a capture never sees half of a fill.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap_info.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/screen_mode.h"
#include "platform/gfx/surface.h"

namespace device {

inline constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1;

// Width (SM_CXSCREEN) or height (SM_CYSCREEN) of the screen the device's
// windows are laid out on (screen()) in pixels; 0 for other indexes.
int systemMetric(int index);

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Screen : public gdi::Surface {
 public:
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual int bitsPerPixel() const = 0;  // 8, 16, 24 or 32
  bool isPaletteDevice() const { return bitsPerPixel() == 8; }
  // The palette of the 8 bpp display (also reported, unused, for the others).
  virtual const std::array<PaletteEntry, 256>& systemPalette() const = 0;

  // gdi::Surface: lockPixels(read) shares the screen with other readers and
  // keeps writers out; the view describes the rows (pitch, 5-6-5 words, the
  // palette as colour table). lockPixels(write) keeps everyone out and counts
  // as a change of the whole screen. This is the same write access for
  // changing `area` only: the change counted is `area` clipped to the
  // screen, and none when that is empty. Ended by unlockPixels(write).
  virtual gdi::PixelView lockForWriting(const RECT& area) = 0;

  // Counts the writes to the pixels (a mode change too), so a viewer can
  // tell cheaply whether the screen changed. Read under the screen's lock it
  // belongs to exactly the pixels seen.
  virtual std::uint64_t generation() const = 0;
  // What changed after `generation`: nothing when it is the current one;
  // otherwise one rectangle a write, oldest first, not merged (they may
  // overlap). The whole screen alone when one of those writes covered it,
  // when the mode changed since, or when the screen no longer remembers that
  // far back (or never knew `generation`). Never less than what changed.
  // Callable with or without the read lock; under it the answer belongs to
  // exactly the pixels seen.
  virtual std::vector<RECT> changedSince(std::uint64_t generation) const = 0;

  // Drawing in true colour; the colour is stored as the screen's format can
  // hold it (the nearest palette colour on the palette device). Everything is
  // clipped to the screen, and each call counts as one write of the area it
  // touches (none when nothing is left).
  void fillRect(int x, int y, int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  void setPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // `pixels` holds width x height colours, top row first.
  void writePixels(int x, int y, int width, int height, const Rgb* pixels);

  // The colour as stored: 5- and 6-bit components widened by repeating their
  // top bits, palette indexes looked up. Black outside the screen.
  Rgb pixel(int x, int y);

 protected:
  Screen() = default;
};

// The device's screen: its framebuffer, unless another screen was put in its
// place.
Screen& screen();
// Puts `replacement` in the place of the device's screen; null puts the
// framebuffer back. For a moment when nothing draws on or copies from the
// screen; the caller keeps `replacement` alive while it is in place.
void useScreen(Screen* replacement);
// The screen the device serves to its viewer: what capture, the device
// contexts and the geometry reply read. The device's screen, unless another
// (a real display shown instead) was put in its place; the device's windows
// keep composing on screen() either way.
Screen& servedScreen();
// Puts `served` in the place of the served screen; null serves screen()
// again. Same terms as useScreen.
void useServedScreen(Screen* served);
// Creates or replaces the device's framebuffer, filled black (an invalid mode
// gives the default one). Without a call it is in the default mode.
void initScreen(const ScreenMode& mode);

}  // namespace device
