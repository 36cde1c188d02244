// How large the device window opens: each device pixel `scale` window pixels
// wide and tall. A handheld's screen is small on a desktop, but a large one
// at twice its size would not fit, so the scale is the largest that does.
#pragma once

#include <optional>

namespace device {

inline constexpr int kMinWindowScale = 1;
inline constexpr int kMaxWindowScale = 8;

// What the desktop's window frame adds around the picture: borders and a title bar.
inline constexpr int kWindowFrameWidth = 16;
inline constexpr int kWindowFrameHeight = 48;

// The room on the desktop a window may take, without its panels and docks.
struct DesktopArea {
  int width = 0;
  int height = 0;
};

// `requested`, kept within 1..8, when there is one; otherwise the largest
// whole scale up to 8 at which a screen `screenWidth` x `screenHeight` and
// the window's frame fit `usable`, and 1 when none does.
int chooseWindowScale(int screenWidth, int screenHeight, DesktopArea usable,
                      std::optional<int> requested = std::nullopt);

}  // namespace device
