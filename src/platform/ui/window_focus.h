// Which window gets the keys (focus), which gets the pointer whatever lies
// under it (capture), and which top-level window the user works in (active).
#pragma once

#include "platform/ui/window_types.h"

namespace device {

// Keyboard focus (sends WM_KILLFOCUS and WM_SETFOCUS); returns the previous.
HWND setFocus(HWND hwnd);
HWND focusWindow();

// The window that loses the capture hears WM_CAPTURECHANGED. setCapture
// returns the previous capture window.
HWND setCapture(HWND hwnd);
void releaseCapture();
HWND captureWindow();

// The top-level window that the user works with: raised to the top, and
// WM_ACTIVATE to the window that loses the activation, then to the one that
// gains it. Returns the one active before; for a child or a window that is
// gone nothing changes and the result is null.
HWND setActiveWindow(HWND hwnd);
HWND activeWindow();
// Makes the window's top-level window the active one, on top of the others.
bool setForegroundWindow(HWND hwnd);
HWND foregroundWindow();

}  // namespace device
