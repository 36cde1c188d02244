// Where the device screen sits in the desktop window, and where a host mouse
// position lands on the device. Window sizes change under the user's hand, so
// the screen is fitted anew to each size rather than drawn at a fixed scale.
#pragma once

#include <cstdint>

namespace device {

// A rectangle in window pixels.
struct ViewRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// The largest rectangle of the screen's shape that fits the window, centred;
// empty when either size is empty.
ViewRect fitScreen(int windowWidth, int windowHeight, int screenWidth, int screenHeight);

// An injected pointer position: 0..65535 from the first pixel to the last.
struct AbsolutePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const AbsolutePoint&, const AbsolutePoint&) = default;
};

// The device pixel under the window pixel (windowX, windowY), with the screen
// drawn in `view`, as an absolute position. Points beyond the screen take
// its nearest edge, as a stylus dragged off the glass stays on it.
AbsolutePoint absolutePosition(int windowX, int windowY, const ViewRect& view, int screenWidth, int screenHeight);

}  // namespace device
