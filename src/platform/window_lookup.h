// Where windows are on the screen, and which one is in front.
#pragma once

#include "platform/window_types.h"

namespace device {

// Places the window's client area on the screen (screen coordinates). Windows
// without a place are never found at a point.
bool setWindowScreenRect(HWND hwnd, const RECT& rect);
// The topmost window that contains the point; later placed windows lie on top.
HWND windowFromPoint(POINT point);
// Turns a screen point into the window's client coordinates.
bool screenToClient(HWND hwnd, POINT& point);
bool setForegroundWindow(HWND hwnd);
HWND foregroundWindow();

}  // namespace device
