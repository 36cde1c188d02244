// Where the device window opens on the desktop SDL has opened: on an X
// desktop, clear of the viewer's windows; anywhere else, or with no viewer
// in sight, where SDL and the window manager put it.
#pragma once

#include <optional>

#include "platform/host/window_placement.h"

namespace device {

// The top-left corner for a window whose picture is `width` x `height`
// (its frame comes on top), or nothing to leave the choice to the desktop.
// Calls SDL, so only on the thread that opened SDL's video.
std::optional<DesktopPoint> deviceWindowPosition(int width, int height);

}  // namespace device
