// The served display's one program: a window over the whole screen whose
// centre square swaps between two colours on every key press, so a key shows
// on the screen in one small, known drawing, with nothing of a terminal's
// cursor blinking or font drawing in the way.
#pragma once

#include <string>

namespace bench::latency {

// The square the echo window swaps, and the probe draws into, in the middle
// of the screen.
constexpr int kSquareSide = 240;

// Runs the window on `display` until the display goes away or the process is
// ended; returns the process's exit code.
int runEchoWindow(const std::string& display);

}  // namespace bench::latency
