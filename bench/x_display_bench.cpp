// The device serving an X display (--display): bringing the shadow copy up to
// date after an X client drew, the round trips a viewer makes to it, and the
// same 175x40 change served by our server and by a VNC server (x11vnc, run as
// a black box) to viewers of their own, side by side.
//
// All of it runs against one Xvfb of the process's own, 1920x1080x24, started
// at the first benchmark that needs it and stopped at exit; without Xvfb (or
// x11vnc, for its benchmark) a benchmark skips with the reason. Changes are
// drawn by a second X client outside the timing. Every reply is checked; a
// wrong one, a lost connection or a bound passed skips with the reason.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "loopback_server.h"
#include "platform/gfx/screen.h"
#include "platform/xdisplay/x_display_screen.h"
#include "platform/xdisplay/x_painter.h"
#include "rfb_client.h"
#include "served_display.h"
#include "support/free_port.h"
#include "support/server_process.h"
#include "support/xvfb_server.h"
#include "viewer/protocol/frame_layout.h"
#include "viewer/protocol/frame_limits.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/frame_state.h"
#include "viewer/protocol/screen_info.h"
#include "viewer/protocol/token_stream.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Area;
using bench::FrameShows;
using bench::NextColor;
using bench::PixelValue;
using bench::StartServer;
using lumivue::client::Connection;
using lumivue::client::FrameRequest;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kServedBits = 32;

// Only a fault waits this long: a change the server does not see, a server
// that does not start.
constexpr std::chrono::seconds kBound{10};

// A button or a line of text, where round_trip_bench.cpp changes one.
constexpr Area kButton{kWidth / 8, kHeight / 4, 175, 40};

const FrameRequest kReference{kServedBits, 0, 0, 0, 1};
const FrameRequest kDelta{kServedBits, 0, 1, 1, 0};

struct SharedDisplay {
  std::unique_ptr<test_support::XvfbServer> xvfb;
  std::unique_ptr<xdisplay_test::XPainter> painter;
};

// The process's Xvfb and the client that draws on it; null, with `error` set,
// when there is none.
SharedDisplay* Display(std::string& error) {
  static SharedDisplay display;
  static std::string startError;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (!test_support::XvfbServer::installed()) {
      startError = "Xvfb is not installed (scripts/setup.sh installs it)";
    } else if ((display.xvfb = test_support::XvfbServer::start({kWidth, kHeight, 24, {}}, startError))) {
      display.painter = std::make_unique<xdisplay_test::XPainter>(display.xvfb->display());
      if (!display.painter->connected()) startError = "cannot draw on the Xvfb display";
    }
  }
  error = startError;
  return startError.empty() ? &display : nullptr;
}

// Draws the area in the colour and returns once the X server has done so.
void Draw(xdisplay_test::XPainter& painter, const Area& area, device::Rgb color) {
  painter.fill(area.x, area.y, area.width, area.height, color);
  painter.sync();
}

std::uint32_t ViewPixel(const device::gdi::PixelView& view, int x, int y) {
  const std::uint8_t* pixel = view.row(y) + static_cast<std::ptrdiff_t>(x) * 4;
  return std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[0];
}

std::unique_ptr<device::XDisplayScreen> OpenScreen(benchmark::State& state, const SharedDisplay& display) {
  std::string error;
  auto screen = device::XDisplayScreen::open(display.xvfb->display(), error);
  if (!screen) {
    state.SkipWithError(error.c_str());
  } else if (!screen->sharesMemory() || screen->bitsPerPixel() != kServedBits) {
    state.SkipWithError("the X display is not read at 32 bits through shared memory");
    screen.reset();
  }
  return screen;
}

// Waits until the screen has seen a change after `generation`.
bool WaitForDamage(const device::XDisplayScreen& screen, std::uint64_t generation) {
  const Clock::time_point deadline = Clock::now() + kBound;
  while (screen.generation() == generation) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// The read lock that brings the shadow up to date after a drawing: the X
// server copies the damaged area into the shared segment, then the screen
// copies it into the shadow. Timed by the wall clock, since the first copy is
// the X server's, made while this thread waits for its reply.
// args: the width and height of the area drawn before each read, from the
// top left of the screen's button area (the whole screen from 0, 0).
void BM_XCaptureChanged(benchmark::State& state) {
  std::string error;
  SharedDisplay* display = Display(error);
  if (display == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  const bool whole = state.range(0) == kWidth && state.range(1) == kHeight;
  const Area area =
      whole ? Area{0, 0, kWidth, kHeight}
            : Area{kButton.x, kButton.y, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  const auto screen = OpenScreen(state, *display);
  if (!screen) return;
  // The first read fetches the whole window; from then on only what changed.
  screen->lockForReading();
  screen->unlockReading();
  const std::uint64_t requestsBefore = screen->imageRequests();
  for (auto _ : state) {
    state.PauseTiming();
    const device::Rgb color = NextColor();
    const std::uint64_t generation = screen->generation();
    Draw(*display->painter, area, color);
    if (!WaitForDamage(*screen, generation)) {
      state.SkipWithError("the X display reported no damage for the drawing");
      break;
    }
    state.ResumeTiming();
    const device::gdi::PixelView view = screen->lockForReading();
    const bool drawn = ViewPixel(view, area.x, area.y) == PixelValue(color) &&
                       ViewPixel(view, area.x + area.width - 1, area.y + area.height - 1) == PixelValue(color);
    screen->unlockReading();
    if (!drawn) {
      state.SkipWithError("the shadow does not show the drawing");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(area.width) * area.height * 4);
  state.counters["image_requests"] = benchmark::Counter(static_cast<double>(screen->imageRequests() - requestsBefore),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_XCaptureChanged)->Args({kWidth, kHeight})->Args({175, 40})->UseRealTime()->Unit(benchmark::kMicrosecond);

// The X display served by the device in this process, with the viewer's
// client on a loopback connection to its listening worker.
class ServedXDisplay {
 public:
  // Skips the benchmark, with the reason, when any of it does not start.
  explicit ServedXDisplay(benchmark::State& state) {
    std::string error;
    m_display = Display(error);
    if (m_display == nullptr) {
      state.SkipWithError(error.c_str());
      return;
    }
    m_screen = OpenScreen(state, *m_display);
    if (!m_screen) return;
    m_backend.screen = m_screen.get();
    if (!m_server.start(error, true, &m_backend)) {
      state.SkipWithError(error.c_str());
      return;
    }
    m_ready = true;
  }
  ServedXDisplay(const ServedXDisplay&) = delete;
  ServedXDisplay& operator=(const ServedXDisplay&) = delete;

  bool ready() const { return m_ready; }
  Connection& viewer() { return m_server.viewer(); }
  device::XDisplayScreen& screen() { return *m_screen; }
  xdisplay_test::XPainter& painter() { return *m_display->painter; }

 private:
  // The display's screen with the device's own input: the benchmark sends none.
  struct ScreenBackend final : device::Backend {
    device::XDisplayScreen* screen = nullptr;
    device::EmulatedBackend device;
    device::CaptureSource& capture() override { return *screen; }
    device::ServedInput& input() override { return device.input(); }
  };

  SharedDisplay* m_display = nullptr;
  std::unique_ptr<device::XDisplayScreen> m_screen;
  ScreenBackend m_backend;
  bench::LoopbackServer m_server;  // stops first
  bool m_ready = false;
};

// Stores a new reference frame, as a viewer does first on every connection,
// and checks that it is the whole screen. Returns the frame's length.
std::size_t NewReference(Connection& viewer) {
  const std::vector<std::uint8_t> frame = viewer.requestFrame(kReference);
  const lumivue::client::FrameLayout layout = lumivue::client::parseFrameLayout(frame);
  if (layout.width != kWidth || layout.height != kHeight || layout.bitCount != kServedBits) {
    throw std::runtime_error("the reference frame is not of the X display");
  }
  return frame.size();
}

void BM_XRoundTripScreenInfo(benchmark::State& state) {
  ServedXDisplay served(state);
  if (!served.ready()) return;
  try {
    for (auto _ : state) {
      const lumivue::client::ScreenInfo info = served.viewer().screenInfo();
      if (info.width != kWidth || info.height != kHeight || info.bitsPerPixel != kServedBits) {
        throw std::runtime_error("the screen information is not of the X display");
      }
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}
BENCHMARK(BM_XRoundTripScreenInfo)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A viewer polling an X display nobody draws on: the reply is the bare length 0.
void BM_XRoundTripUnchangedDelta(benchmark::State& state) {
  ServedXDisplay served(state);
  if (!served.ready()) return;
  try {
    NewReference(served.viewer());
    const std::uint64_t requestsBefore = served.screen().imageRequests();
    for (auto _ : state) {
      if (!served.viewer().requestFrame(kDelta).empty()) {
        throw std::runtime_error("an unchanged X display was answered with data");
      }
    }
    state.counters["image_requests"] = benchmark::Counter(
        static_cast<double>(served.screen().imageRequests() - requestsBefore), benchmark::Counter::kAvgIterations);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}
BENCHMARK(BM_XRoundTripUnchangedDelta)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same with the button area drawn by the X client before each request
// (outside the timing), the request made once the device has seen the damage.
void BM_XRoundTripButtonDelta(benchmark::State& state) {
  ServedXDisplay served(state);
  if (!served.ready()) return;
  try {
    Connection& viewer = served.viewer();
    const std::size_t frameBytes = NewReference(viewer);
    std::vector<std::uint8_t> reply;
    std::int64_t replyBytes = 0;
    for (auto _ : state) {
      state.PauseTiming();
      const std::uint64_t generation = served.screen().generation();
      Draw(served.painter(), kButton, NextColor());
      if (!WaitForDamage(served.screen(), generation)) {
        throw std::runtime_error("the X display reported no damage for the drawing");
      }
      state.ResumeTiming();
      reply = viewer.requestFrame(kDelta);
      if (reply.empty()) throw std::runtime_error("a changed X display was answered with nothing");
      replyBytes += static_cast<std::int64_t>(reply.size());
    }
    std::vector<std::uint8_t> expanded;
    if (!lumivue::client::decodeTokenStream(reply.data(), reply.size(), lumivue::client::compressionUnit(kServedBits),
                                            expanded, lumivue::client::kMaxFrameBytes) ||
        expanded.size() != frameBytes) {
      throw std::runtime_error("the difference does not expand to a whole frame");
    }
    state.counters["reply_bytes"] =
        benchmark::Counter(static_cast<double>(replyBytes), benchmark::Counter::kAvgIterations);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}
BENCHMARK(BM_XRoundTripButtonDelta)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Our server and the VNC server, each a process of its own on the display:
// per update, the wall time from the request to the update fully received,
// and the CPU time the server process (and Xvfb, which both make copy the
// pixels) used over the whole run, drawing included, divided by the updates.
// Each request is made once the X server has drawn the change; when an answer
// does not show all of it yet, the viewer asks again (requests_per_update).
constexpr int kUpdates = 500;

struct CpuAccount {
  pid_t server = 0;
  pid_t xvfb = 0;
  double serverBefore = 0;
  double xvfbBefore = 0;

  CpuAccount(pid_t serverPid, pid_t xvfbPid)
      : server(serverPid),
        xvfb(xvfbPid),
        serverBefore(bench::ProcessCpuSeconds(serverPid)),
        xvfbBefore(bench::ProcessCpuSeconds(xvfbPid)) {}

  void report(benchmark::State& state) const {
    const double updates = static_cast<double>(state.iterations());
    state.counters["cpu_us_per_update"] = (bench::ProcessCpuSeconds(server) - serverBefore) * 1e6 / updates;
    state.counters["xvfb_cpu_us_per_update"] = (bench::ProcessCpuSeconds(xvfb) - xvfbBefore) * 1e6 / updates;
  }
};

void BM_VncButtonUpdate(benchmark::State& state) {
  const std::string x11vnc = bench::ProgramOnPath("x11vnc");
  if (x11vnc.empty()) {
    state.SkipWithError("x11vnc is not installed (apt-get install x11vnc; only this comparison uses it)");
    return;
  }
  std::string error;
  SharedDisplay* display = Display(error);
  if (display == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::uint16_t port = test_support::FreeLoopbackPort();
  const auto server = StartServer(state, x11vnc,
                                  {"-display", display->xvfb->display(), "-rfbport", std::to_string(port), "-localhost",
                                   "-nopw", "-shared", "-forever"},
                                  port);
  if (!server) return;
  bench::RfbClient viewer;
  if (!viewer.open(port, error) || !viewer.requestUpdate(false, error) || !viewer.readUpdate(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (viewer.width() != kWidth || viewer.height() != kHeight) {
    state.SkipWithError("the VNC server's screen is not the X display's");
    return;
  }
  const std::uint64_t bytesBefore = viewer.pixelBytes();
  std::int64_t requests = 0;
  const CpuAccount cpu(server->pid(), display->xvfb->pid());
  for (auto _ : state) {
    state.PauseTiming();
    const device::Rgb color = NextColor();
    Draw(*display->painter, kButton, color);
    state.ResumeTiming();
    const Clock::time_point deadline = Clock::now() + kBound;
    bool shown = false;
    while (!shown && Clock::now() < deadline) {
      if (!viewer.requestUpdate(true, error) || !viewer.readUpdate(error)) break;
      ++requests;
      shown = viewer.areaIs(kButton.x, kButton.y, kButton.width, kButton.height, PixelValue(color));
    }
    if (!shown) {
      state.SkipWithError(error.empty() ? "the VNC server did not send the change" : error.c_str());
      break;
    }
  }
  cpu.report(state);
  state.counters["requests_per_update"] =
      benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kAvgIterations);
  state.counters["bytes_per_update"] =
      benchmark::Counter(static_cast<double>(viewer.pixelBytes() - bytesBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VncButtonUpdate)->Iterations(kUpdates)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_LumivueButtonUpdate(benchmark::State& state) {
  std::string error;
  SharedDisplay* display = Display(error);
  if (display == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  const test_support::TemporaryFolder home;
  const std::uint16_t port = test_support::FreeLoopbackPort();
  const auto server = StartServer(
      state, test_support::ServerProgram(),
      {"--display", display->xvfb->display(), "--no-window", "--port", std::to_string(port), "--home", home.path()},
      port);
  if (!server) return;
  try {
    Connection viewer = Connection::open({"127.0.0.1", port});
    lumivue::client::FrameState frames;
    frames.apply(kReference, viewer.requestFrame(kReference));
    const lumivue::client::FrameLayout layout = lumivue::client::parseFrameLayout(frames.frame());
    if (layout.width != kWidth || layout.height != kHeight || layout.bitCount != kServedBits) {
      throw std::runtime_error("the reference frame is not of the X display");
    }
    std::int64_t requests = 0;
    std::int64_t replyBytes = 0;
    std::vector<std::uint8_t> reply;
    std::uint32_t shownValue = 0;
    // The frame is brought up to date and looked at outside the timing, before
    // the next change is drawn and after the last.
    const auto checkReply = [&] {
      frames.apply(kDelta, reply);
      if (!FrameShows(frames.frame(), kButton, shownValue)) {
        throw std::runtime_error("the viewer's frame does not show the change");
      }
    };
    const CpuAccount cpu(server->pid(), display->xvfb->pid());
    for (auto _ : state) {
      state.PauseTiming();
      if (!reply.empty()) checkReply();
      const device::Rgb color = NextColor();
      shownValue = PixelValue(color);
      Draw(*display->painter, kButton, color);
      state.ResumeTiming();
      const Clock::time_point deadline = Clock::now() + kBound;
      do {
        reply = viewer.requestFrame(kDelta);
        ++requests;
      } while (reply.empty() && Clock::now() < deadline);
      if (reply.empty()) throw std::runtime_error("the change was never answered");
      replyBytes += static_cast<std::int64_t>(reply.size());
    }
    cpu.report(state);
    checkReply();
    state.counters["requests_per_update"] =
        benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kAvgIterations);
    state.counters["bytes_per_update"] =
        benchmark::Counter(static_cast<double>(replyBytes), benchmark::Counter::kAvgIterations);
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
}
BENCHMARK(BM_LumivueButtonUpdate)->Iterations(kUpdates)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
