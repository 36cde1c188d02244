// lumivue-latency-probe: the X side of bench/latency/run.sh. The script starts
// the displays, servers and viewers; this program draws on the served display,
// types into the viewer's window and watches the viewer's pixels.
//
//   lumivue-latency-probe echo-window SERVED
//   lumivue-latency-probe key-to-echo SERVED VIEWER SAMPLES
//   lumivue-latency-probe change-to-screen SERVED VIEWER SAMPLES
//   lumivue-latency-probe frames SERVED VIEWER SECONDS PERIOD_MS
//
// SERVED and VIEWER are X display names. The timings print as one line,
// "MEDIAN_MS P90_MS SAMPLES MISSED", and the frames as "FRAMES_PER_SECOND".
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "echo_window.h"
#include "measures.h"
#include "x_display.h"

namespace {

using namespace bench::latency;

// Bound on the viewer's window coming up and showing the served screen.
constexpr auto kViewerBound = std::chrono::seconds(30);

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::max<std::size_t>(rank, 1) - 1];
}

void printDelays(const Delays& delays) {
  std::printf("%.1f %.1f %zu %d\n", percentile(delays.milliseconds, 0.5), percentile(delays.milliseconds, 0.9),
              delays.milliseconds.size(), delays.missed);
}

int usage() {
  std::fprintf(stderr,
               "usage: lumivue-latency-probe echo-window SERVED\n"
               "       lumivue-latency-probe key-to-echo|change-to-screen SERVED VIEWER SAMPLES\n"
               "       lumivue-latency-probe frames SERVED VIEWER SECONDS PERIOD_MS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) try {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "echo-window") return runEchoWindow(args[1]);
  if (args.size() < 4) return usage();
  XDisplay served(args[1]);
  XDisplay viewer(args[2]);
  const int count = std::stoi(args[3]);
  if (count <= 0) return usage();
  if (args[0] == "key-to-echo" && args.size() == 4) {
    printDelays(keyToEcho(viewer, waitForViewer(served, viewer, kViewerBound), count));
  } else if (args[0] == "change-to-screen" && args.size() == 4) {
    printDelays(changeToScreen(served, viewer, waitForViewer(served, viewer, kViewerBound), count));
  } else if (args[0] == "frames" && args.size() == 5) {
    const auto window = waitForViewer(served, viewer, kViewerBound);
    std::printf("%.1f\n", framesShown(served, viewer, window, std::chrono::milliseconds(std::stoi(args[4])),
                                      std::chrono::seconds(count)));
  } else {
    return usage();
  }
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "lumivue-latency-probe: %s\n", e.what());
  return 1;
}
