// Where the device window opens so that it leaves a viewer already on the
// desktop in sight: people run the two side by side, and a window manager
// left to itself often puts the newcomer on top of the other.
#pragma once

#include <optional>
#include <span>

namespace device {

// A rectangle in desktop (root window) pixels.
struct DesktopRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const DesktopRect&, const DesktopRect&) = default;
};

struct DesktopPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const DesktopPoint&, const DesktopPoint&) = default;
};

// The top-left corner for a window `width` x `height` (its frame included)
// within `desktop` that covers none of `avoid`, when there is room: right of
// the first window to avoid, else left of it, below it, above it (then the
// same around the next), else the topmost, then leftmost free spot. With no
// room, the spot that covers the least area of them. Nothing when no window to avoid
// lies on the desktop, leaving the choice to the window manager.
std::optional<DesktopPoint> placeWindow(const DesktopRect& desktop, int width, int height,
                                        std::span<const DesktopRect> avoid);

}  // namespace device
