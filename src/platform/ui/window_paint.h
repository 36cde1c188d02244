// Painting: what changed is invalidated as areas of the screen; when the
// owning thread is idle, each area is composed again in a back buffer (the
// desktop, then every visible window reaching into it, bottom to top, clipped
// to it) and copied to the screen in one locked write of just that area. A
// capture therefore never sees a half-painted window, a viewer hears of only
// what changed, and a screen that did not change is not touched at all.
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
// Asks the thread that owns the screen's windows to compose `area` (screen
// coordinates) again; an empty area asks nothing.
void requestRepaint(const RECT& area);
}  // namespace detail

}  // namespace device
