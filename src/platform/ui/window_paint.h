// Painting: every window paints its whole client area when asked, bottom to
// top, into a back buffer that then replaces the screen in one copy. A
// capture therefore never sees a half-painted screen, and a screen that did
// not change is not touched at all.
#pragma once

#include "platform/gfx/surface.h"
#include "platform/ui/window_types.h"

namespace device {

// Where a window paints during WM_PAINT: logical (0, 0) is the client
// area's top-left corner at `origin` on `surface`; nothing outside `clip`
// (surface coordinates) may change.
struct PaintTarget {
  gdi::Surface* surface = nullptr;
  POINT origin;
  RECT clip;
};

// Valid only inside the window's WM_PAINT; an empty target (null surface)
// elsewhere.
PaintTarget beginPaint(HWND hwnd);

// Takes the calling thread as the one that owns the screen's windows and
// keeps the screen's present picture as the desktop beneath them.
void startWindowSystem();
// Forgets the desktop and the owning thread (tests, shut-down).
void stopWindowSystem();

// Repaints now if a repaint is pending (the message loop does this when idle).
void updateScreen();

namespace detail {
// Asks the thread that owns the screen's windows to repaint.
void requestRepaint();
}  // namespace detail

}  // namespace device
