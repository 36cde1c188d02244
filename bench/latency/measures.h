// What a person at the viewer feels, read off the viewer's own window: the
// time from a key pressed in it, or from a drawing on the served display, to
// the first change of its pixels, and how many changes a second it shows of a
// screen that changes on its own.
#pragma once

#include <chrono>
#include <vector>

#include "x_display.h"

namespace bench::latency {

// The viewer's window, found on the viewer's display, and the point of it
// that shows the middle of the served screen (one window pixel a screen pixel,
// the picture at the window's top-left corner).
struct ViewerWindow {
  WindowArea area;
  int probeX = 0;
  int probeY = 0;
};

// Waits, up to `bound`, for a window at least as large as the served screen
// on the viewer's display, then for it to show a drawing made on the served
// display; throws when either does not come.
ViewerWindow waitForViewer(XDisplay& served, XDisplay& viewer, std::chrono::milliseconds bound);

struct Delays {
  std::vector<double> milliseconds;  // one per sample that changed in time
  int missed = 0;                    // samples that showed nothing within the bound
};

// A key pressed in the viewer's window, through to the viewer's pixels.
Delays keyToEcho(XDisplay& viewer, const ViewerWindow& window, int samples);
// A drawing on the served display, through to the viewer's pixels.
Delays changeToScreen(XDisplay& served, XDisplay& viewer, const ViewerWindow& window, int samples);
// The served screen's square drawn anew every `period` for `duration`: the
// changes of the viewer's pixels a second.
double framesShown(XDisplay& served, XDisplay& viewer, const ViewerWindow& window, std::chrono::milliseconds period,
                   std::chrono::seconds duration);

}  // namespace bench::latency
