// The windows other programs show on an X desktop, which SDL cannot list:
// the device window asks where the viewer's windows are before it opens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/window_placement.h"

namespace device {

// The viewer's name in its windows' WM_CLASS.
inline constexpr std::string_view kViewerWindowClass = "lumivue-viewer";

// The rectangles, in root pixels and with the window manager's frame and the
// border, of the top-level windows shown (mapped and viewable) on the X
// display named `display` (empty: $DISPLAY's) that hold, themselves or within
// their frame, a window whose WM_CLASS names `windowClass`. Empty when no
// display answers, it reports an error, or it keeps its answers back for
// more than a moment.
std::vector<DesktopRect> findXDesktopWindows(std::string_view windowClass, const std::string& display = {});

// Whether a WM_CLASS value (the instance name and the class name, each ended
// by a NUL) names `windowClass` as either of the two.
bool wmClassNames(std::string_view value, std::string_view windowClass);

}  // namespace device
