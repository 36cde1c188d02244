// A screen the device draws on: a capture source that is also a surface the
// device contexts and the window system write into. The emulated framebuffer
// is one (frame_buffer_screen.h); composition and the device window see
// only this interface.
//
// The window system draws on one thread while captures copy from another, so
// the pixels are guarded: every write and every copy holds the screen's lock,
// and a capture never sees half of a fill.
#pragma once

#include <cstdint>

#include "platform/gfx/capture_source.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/screen_mode.h"
#include "platform/gfx/surface.h"

namespace device {

inline constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1;

// Width (SM_CXSCREEN) or height (SM_CYSCREEN) of the screen the device's
// windows are laid out on (screen()) in pixels; 0 for other indexes.
int systemMetric(int index);

class Screen : public CaptureSource, public gdi::Surface {
 public:
  // gdi::Surface: lockPixels(read) is lockForReading. lockPixels(write) keeps
  // everyone out and counts as a change of the whole screen. This is the
  // same write access for changing `area` only: the change counted is `area`
  // clipped to the screen, and none when that is empty. Ended by
  // unlockPixels(write).
  virtual gdi::PixelView lockForWriting(const RECT& area) = 0;

  gdi::PixelView lockForReading() final { return lockPixels(gdi::Access::read); }
  void unlockReading() final { unlockPixels(gdi::Access::read); }

  // Drawing in true colour; the colour is stored as the screen's format can
  // hold it (the nearest palette colour on the palette device). Everything is
  // clipped to the screen, and each call counts as one write of the area it
  // touches (none when nothing is left).
  void fillRect(int x, int y, int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  void setPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // `pixels` holds width x height colours, top row first.
  void writePixels(int x, int y, int width, int height, const Rgb* pixels);

 protected:
  Screen() = default;
};

// The device's screen, which its windows are composed on: its framebuffer.
Screen& screen();
// Creates or replaces the device's framebuffer, filled black (an invalid mode
// gives the default one). Without a call it is in the default mode.
void initScreen(const ScreenMode& mode);

}  // namespace device
