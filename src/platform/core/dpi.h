// Dots per inch of the device's screen. The device's lengths in pixels (the
// system font's size, dialog base units, the shell's bars, the soft keyboard,
// the controls' edges) are designed for a 96 dpi handheld screen and scaled
// to the device's DPI, so that a dialog fills a 480x640 screen at 192 dpi as
// it fills a 240x320 one at 96.
#pragma once

#include <cstdint>

namespace device {

inline constexpr int kBaseDpi = 96;
inline constexpr int kMinDpi = 48;
inline constexpr int kMaxDpi = 768;

// The DPI of a screen whose DPI was not chosen: the largest at which the
// dialogs, designed upright for 240x320 at 96 dpi, still fit the screen. So
// 96 per 240 pixels of width or per 320 of height, whichever gives less,
// rounded (480x640 gives 192, 1920x1080 324), never below 96 and at most
// kMaxDpi.
int defaultDpi(int width, int height);

// A length designed at 96 dpi, at `dpi`: rounded to the nearest pixel, halves
// away from zero, so 96 dpi keeps every length and 192 doubles it.
constexpr int scaleToDpi(int pixels, int dpi) {
  const std::int64_t scaled = std::int64_t{pixels} * dpi;
  const std::int64_t half = scaled >= 0 ? kBaseDpi / 2 : -kBaseDpi / 2;
  return static_cast<int>((scaled + half) / kBaseDpi);
}

// The device's DPI, from its configuration.
int deviceDpi();
// A length designed at 96 dpi, at the device's DPI.
int atDeviceDpi(int pixels);

}  // namespace device
