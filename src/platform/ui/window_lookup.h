// Where windows are on the screen, and which one is in front.
#pragma once

#include "platform/ui/window_types.h"

namespace device {

// The deepest visible window that contains the point (screen coordinates).
HWND windowFromPoint(POINT point);
// Turns a screen point into the window's client coordinates.
bool screenToClient(HWND hwnd, POINT& point);
// Makes the window's top-level window the active one, on top of the others.
bool setForegroundWindow(HWND hwnd);
HWND foregroundWindow();

}  // namespace device
