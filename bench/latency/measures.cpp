#include "measures.h"

#include <X11/keysym.h>

#include <random>
#include <stdexcept>
#include <thread>

#include "echo_window.h"

namespace bench::latency {

namespace {

using Clock = std::chrono::steady_clock;

// Between polls of the viewer's pixels: the delays are read to this much, and
// the polling leaves the CPU to the programs it times.
constexpr auto kPollInterval = std::chrono::microseconds(500);
// Longest wait for one sample to show.
constexpr auto kSampleBound = std::chrono::seconds(5);

// One pixel in the middle of the square: read in a fraction of a millisecond,
// and never split between two rectangles of an update, which would count one
// frame as two.
std::vector<std::uint8_t> probe(const XDisplay& viewer, const ViewerWindow& window) {
  return viewer.readArea(window.probeX, window.probeY, 1, 1);
}

// Polls until the viewer's probed pixel differs from `before`; the time since
// `start` in milliseconds, or a negative value when `bound` passed first.
double waitForChange(const XDisplay& viewer, const ViewerWindow& window, const std::vector<std::uint8_t>& before,
                     Clock::time_point start, Clock::duration bound) {
  while (Clock::now() - start < bound) {
    if (probe(viewer, window) != before) {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return -1.0;
}

// A colour for the n-th drawing: every step changes the top three bits of some
// channel, so two drawings apart by fewer than 512 steps still differ after a
// viewer's reduction to 16 bits or its lossy encoding.
std::uint32_t colourOf(unsigned n) {
  const unsigned k = n % 512;
  return ((k & 7u) << 21) | (((k >> 3) & 7u) << 13) | (((k >> 6) & 7u) << 5) | 0x101010u;
}

template <typename Action>
Delays timeSamples(const XDisplay& viewer, const ViewerWindow& window, int samples, Action action) {
  // A pause of its own before each sample, so the samples fall at every phase
  // of a viewer's or server's own polling.
  std::mt19937 random(22);
  std::uniform_int_distribution<int> pause(50, 150);
  Delays delays;
  for (int i = 0; i < samples; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    const auto before = probe(viewer, window);
    const auto start = Clock::now();
    action(i);
    const double ms = waitForChange(viewer, window, before, start, kSampleBound);
    if (ms < 0) {
      ++delays.missed;
    } else {
      delays.milliseconds.push_back(ms);
    }
  }
  return delays;
}

xcb_window_t servedWindow(const XDisplay& served) {
  const WindowArea area = served.largestWindow();
  if (area.window == XCB_NONE) throw std::runtime_error("the served display shows no window to draw in");
  return area.window;
}

void drawSquare(XDisplay& served, xcb_window_t window, std::uint32_t rgb) {
  served.fill(window, (served.width() - kSquareSide) / 2, (served.height() - kSquareSide) / 2, kSquareSide, kSquareSide,
              rgb);
}

}  // namespace

ViewerWindow waitForViewer(XDisplay& served, XDisplay& viewer, std::chrono::milliseconds bound) {
  const auto start = Clock::now();
  ViewerWindow window;
  while (true) {
    window.area = viewer.largestWindow();
    if (window.area.width >= served.width() && window.area.height >= served.height()) break;
    if (Clock::now() - start > bound) throw std::runtime_error("no viewer window as large as the served screen");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  window.probeX = window.area.x + served.width() / 2;
  window.probeY = window.area.y + served.height() / 2;
  const xcb_window_t target = servedWindow(served);
  for (unsigned n = 0;; ++n) {
    const auto before = probe(viewer, window);
    const auto sampleStart = Clock::now();
    drawSquare(served, target, colourOf(n * 97));
    if (waitForChange(viewer, window, before, sampleStart, std::chrono::seconds(1)) >= 0) return window;
    if (Clock::now() - start > bound) throw std::runtime_error("the viewer window does not follow the served screen");
  }
}

Delays keyToEcho(XDisplay& viewer, const ViewerWindow& window, int samples) {
  viewer.focus(window.area);
  const xcb_keycode_t key = viewer.keycodeOf(XK_a);
  return timeSamples(viewer, window, samples, [&](int) { viewer.tapKey(key); });
}

Delays changeToScreen(XDisplay& served, XDisplay& viewer, const ViewerWindow& window, int samples) {
  const xcb_window_t target = servedWindow(served);
  return timeSamples(viewer, window, samples,
                     [&](int i) { drawSquare(served, target, colourOf(static_cast<unsigned>(i) * 97 + 1)); });
}

double framesShown(XDisplay& served, XDisplay& viewer, const ViewerWindow& window, std::chrono::milliseconds period,
                   std::chrono::seconds duration) {
  const xcb_window_t target = servedWindow(served);
  const auto start = Clock::now();
  auto nextDrawing = start;
  unsigned drawings = 0;
  int changes = 0;
  auto last = probe(viewer, window);
  while (Clock::now() - start < duration) {
    if (Clock::now() >= nextDrawing) {
      drawSquare(served, target, colourOf(drawings++));
      nextDrawing += period;
    }
    auto now = probe(viewer, window);
    if (now != last) {
      ++changes;
      last = std::move(now);
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return changes / std::chrono::duration<double>(duration).count();
}

}  // namespace bench::latency
