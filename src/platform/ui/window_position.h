// Where windows are on the screen, whether they show, and which one lies
// under a point.
#pragma once

#include <functional>

#include "platform/ui/window_types.h"

namespace device {

RECT windowRect(HWND hwnd);  // on the screen
RECT clientRect(HWND hwnd);  // 0, 0, width, height
// Sends WM_SIZE when the size changes.
void moveWindow(HWND hwnd, const RECT& rect);
// Turn a point between the window's client coordinates and the screen's;
// false when the window is gone.
bool clientToScreen(HWND hwnd, POINT& point);
bool screenToClient(HWND hwnd, POINT& point);

// SW_HIDE 0, SW_SHOW 5. Returns whether the window was visible before.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;
bool showWindow(HWND hwnd, int command);
bool isWindowVisible(HWND hwnd);  // the window and all its ancestors

// `observer` hears every window that showWindow shows or hides, after the
// change, on the thread that made it; empty stops it. What the device shows
// is the host's business too: a window on the host may follow a dialog.
using ShowWindowObserver = std::function<void(HWND hwnd, bool visible)>;
void setShowWindowObserver(ShowWindowObserver observer);

// The deepest visible window that contains the point (screen coordinates).
HWND windowFromPoint(POINT point);

// The window's area on the screen, clipped to its ancestors', is composed
// again when the thread that owns the windows is idle; a window that does
// not show (hidden itself or by an ancestor, or gone) asks nothing.
void invalidateWindow(HWND hwnd);

}  // namespace device
