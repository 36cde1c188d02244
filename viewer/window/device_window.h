// Where the device's own window lies on this X desktop, so that the viewer's
// window can open beside it instead of on top: people run the two side by
// side, and a window manager left to itself often stacks the newcomer over
// the other. SDL cannot list other programs' windows, so X is asked directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "viewer/window/view_geometry.h"

namespace lumivue::viewer {

// The device program's name in its windows' WM_CLASS.
inline constexpr std::string_view kDeviceWindowClass = "lumivue-server";

// A rectangle in desktop (root window) pixels.
struct DesktopArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const DesktopArea&, const DesktopArea&) = default;
};

// The topmost top-level window shown on the X display `display` (empty:
// $DISPLAY's) that is, or frames, a window of the device's WM_CLASS, with
// its border. Nothing when there is none, no display answers, or it keeps its
// answers back for more than a moment.
std::optional<DesktopArea> findDeviceWindow(const std::string& display = {});

// The top-left corner for a window of `size` right of `device`, else left of
// it, top edges level, inside `usable`; nothing when neither side has room.
std::optional<Offset> besideDevice(const DesktopArea& device, Extent size, const DesktopArea& usable);

}  // namespace lumivue::viewer
