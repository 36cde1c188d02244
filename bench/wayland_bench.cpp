// A wlroots compositor's output served by our server (lumivue-server
// --wayland) and by wayvnc (run as a black box), each a process of its own
// with a viewer of its own on 127.0.0.1, side by side: the round trip and the
// CPU time per update for a button-sized change and for a whole-screen one,
// and what a still output costs while the viewer keeps asking.
//
// Each run starts a headless sway of its own (the tests' fixture) and a
// window of ours that fills its output and paints each change, outside the
// timing, in a colour the area did not have. The compositor copies its output
// for whoever asks (wlr-screencopy), so its CPU time counts beside the
// server's; a run that paints alone, paced as the served runs are, shows what
// the painting itself costs it. Without sway, or wayvnc for its runs, a
// benchmark skips with the reason; so does a wrong reply, a lost connection
// or a bound passed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/gfx/screen.h"
#include "platform/wayland/wayland_painter.h"
#include "rfb_client.h"
#include "served_display.h"
#include "support/free_port.h"
#include "support/headless_sway.h"
#include "support/server_process.h"
#include "viewer/protocol/connection.h"
#include "viewer/protocol/frame_layout.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/frame_state.h"
#include "viewer/session/poll_policy.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Area;
using bench::FrameShows;
using bench::NextColor;
using bench::PixelValue;
using bench::StartServer;
using lumivue::client::Connection;
using lumivue::client::FrameRequest;

constexpr int kServedBits = 32;
// Only a fault waits this long: a change never served, a server that does
// not start.
constexpr std::chrono::seconds kBound{10};

// Each painted buffer stays until the window goes (up to 8 MB apiece), so a
// run paints a bounded number of changes.
constexpr int kUpdates = 200;

// wayvnc's own pace unless told (wayvnc --help).
constexpr int kWayvncDefaultFps = 30;

// A still output is watched this long, once its server has been up for
// kSettle, longer than sway takes to hide the cursor, and its viewer has
// then taken the whole screen once more.
constexpr std::chrono::seconds kIdleWindow{10};
constexpr std::chrono::milliseconds kCursorHidden{100};
constexpr std::chrono::seconds kSettle{1};
// How often our viewers ask while the screen stays still: 5 requests a second.
constexpr std::chrono::milliseconds kStillPoll{200};
// The painting-alone run's pace: longer than one frame of the headless
// output (60 Hz), so that each change is composed on its own, as when a
// server waits for it.
constexpr std::chrono::milliseconds kPaintPace{25};

const FrameRequest kReference{kServedBits, 0, 0, 0, 1};
const FrameRequest kDelta{kServedBits, 0, 1, 1, 0};

// args: the output's width and height, then the changed area's; an area of
// the output's size is the whole output, any other a button where
// round_trip_bench.cpp changes one.
Area ChangedArea(const benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int areaWidth = static_cast<int>(state.range(2));
  const int areaHeight = static_cast<int>(state.range(3));
  if (areaWidth == width && areaHeight == height) return {0, 0, width, height};
  return {width / 8, height / 4, areaWidth, areaHeight};
}

// A headless sway of the run's own with one window of ours filling its output.
class PaintedCompositor {
 public:
  // Skips the benchmark, with the reason, when any of it does not start.
  PaintedCompositor(benchmark::State& state, int width, int height) {
    if (!test_support::HeadlessSway::installed()) {
      state.SkipWithError("sway is not installed (scripts/setup.sh installs it)");
      return;
    }
    std::string error;
    m_sway = test_support::HeadlessSway::start({width, height, ""}, error);
    // A server's virtual pointer gives the seat a cursor, which sway draws on
    // the output; hidden once the pointer has been still that long, which it
    // stays, it leaves the pictures to the window alone.
    if (m_sway && !m_sway->command("seat * hide_cursor " + std::to_string(kCursorHidden.count()), error)) {
      m_sway.reset();
    }
    if (m_sway) m_painter = wayland_test::WaylandPainter::open(m_sway->socketPath(), error);
    if (!m_painter) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (m_painter->width() != width || m_painter->height() != height) {
      state.SkipWithError("the window does not fill the compositor's output");
      return;
    }
    if (!paint({0, 0, width, height}, NextColor())) {
      state.SkipWithError("the compositor took no picture from the window");
      return;
    }
    m_ready = true;
  }

  bool ready() const { return m_ready; }
  const test_support::HeadlessSway& sway() const { return *m_sway; }
  // Returns once the compositor has taken the change.
  bool paint(const Area& area, device::Rgb color) {
    return m_painter->fill(area.x, area.y, area.width, area.height, color);
  }

 private:
  std::unique_ptr<test_support::HeadlessSway> m_sway;
  std::unique_ptr<wayland_test::WaylandPainter> m_painter;  // goes before the compositor
  bool m_ready = false;
};

// The CPU time a server process and the compositor used from construction
// to report(), divided among `count` (updates, or the whole window).
class CpuAccount {
 public:
  CpuAccount(pid_t server, pid_t compositor)
      : m_server(server),
        m_compositor(compositor),
        m_serverBefore(server > 0 ? bench::ProcessCpuSeconds(server) : 0),
        m_compositorBefore(bench::ProcessCpuSeconds(compositor)) {}

  void report(benchmark::State& state, double count, const char* per) const {
    const double serverNow = m_server > 0 ? bench::ProcessCpuSeconds(m_server) : 0;
    const double compositorNow = bench::ProcessCpuSeconds(m_compositor);
    if (std::min({m_serverBefore, m_compositorBefore, serverNow, compositorNow}) < 0) {
      state.SkipWithError("cannot read the CPU time of the server or the compositor");
      return;
    }
    const double server = (serverNow - m_serverBefore) * 1e6 / count;
    const double compositor = (compositorNow - m_compositorBefore) * 1e6 / count;
    state.counters[std::string("server_cpu_us_per_") + per] = server;
    state.counters[std::string("sway_cpu_us_per_") + per] = compositor;
    state.counters[std::string("total_cpu_us_per_") + per] = server + compositor;
  }

 private:
  pid_t m_server;
  pid_t m_compositor;
  double m_serverBefore;
  double m_compositorBefore;
};

// The payload bytes the kernel counted on the server's side of its
// connections on `port`, both ways: what any viewer sees on the wire,
// whatever its protocol. From `ss -ti` (iproute2), which leaves a zero
// count out.
struct WireBytes {
  std::uint64_t sent = 0;
  std::uint64_t received = 0;
};

std::uint64_t CountAfter(const std::string& text, const std::string& key) {
  std::uint64_t total = 0;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
    total += std::stoull(text.substr(at + key.size()));
  }
  return total;
}

WireBytes ServerWireBytes(std::uint16_t port) {
  const std::string ss = bench::ProgramOnPath("ss");
  if (ss.empty()) throw std::runtime_error("ss (iproute2) is not installed; it counts the bytes on the wire");
  const test_support::ProgramResult listed =
      test_support::RunProgram(ss, {"-tinH", "state", "established", "( sport = :" + std::to_string(port) + " )"});
  if (listed.exitCode != 0) throw std::runtime_error("ss cannot list the server's connections: " + listed.output);
  return {CountAfter(listed.standardOutput, " bytes_sent:"), CountAfter(listed.standardOutput, " bytes_received:")};
}

void ReportWire(benchmark::State& state, const WireBytes& before, const WireBytes& after, double count,
                const char* per) {
  state.counters[std::string("bytes_sent_per_") + per] = static_cast<double>(after.sent - before.sent) / count;
  state.counters[std::string("bytes_received_per_") + per] =
      static_cast<double>(after.received - before.received) / count;
}

// Wall times of the updates, from each change taken by the compositor to the
// reply that shows it: the reported time is their mean; the median and the
// 90th percentile go beside it.
class RoundTrips {
 public:
  void add(benchmark::State& state, Clock::duration taken) {
    const double seconds = std::chrono::duration<double>(taken).count();
    state.SetIterationTime(seconds);
    m_seconds.push_back(seconds);
  }
  void report(benchmark::State& state) {
    if (m_seconds.empty()) return;
    std::sort(m_seconds.begin(), m_seconds.end());
    state.counters["round_trip_median_us"] = m_seconds[m_seconds.size() / 2] * 1e6;
    state.counters["round_trip_p90_us"] = m_seconds[m_seconds.size() * 9 / 10] * 1e6;
  }

 private:
  std::vector<double> m_seconds;
};

// Our server on the compositor, from the same build.
struct OurServer {
  test_support::TemporaryFolder home;
  std::uint16_t port = test_support::FreeLoopbackPort();
  std::unique_ptr<bench::ChildProcess> process;

  OurServer(benchmark::State& state, const test_support::HeadlessSway& sway) {
    process = StartServer(
        state, test_support::ServerProgram(),
        {"--wayland", sway.socketPath(), "--port", std::to_string(port), "--home", home.path(), "--loopback-only"},
        port);
  }
};

// wayvnc on the compositor, in a home of its own without a configuration:
// by default it offers security None. Started through env(1), which gives it the
// compositor's socket and becomes it, so that the pid is wayvnc's.
struct Wayvnc {
  test_support::TemporaryFolder folder;
  std::uint16_t port = test_support::FreeLoopbackPort();
  std::unique_ptr<bench::ChildProcess> process;

  Wayvnc(benchmark::State& state, const test_support::HeadlessSway& sway, int maxFps) {
    const std::string wayvnc = bench::ProgramOnPath("wayvnc");
    if (wayvnc.empty()) {
      state.SkipWithError("wayvnc is not installed (apt-get install wayvnc; only this comparison uses it)");
      return;
    }
    process = StartServer(
        state, bench::ProgramOnPath("env"),
        {"WAYLAND_DISPLAY=" + sway.socketPath(), "XDG_RUNTIME_DIR=" + folder.path(), "HOME=" + folder.path(), wayvnc,
         "--max-fps=" + std::to_string(maxFps), "127.0.0.1", std::to_string(port)},
        port);
  }
};

// Our viewer's first reference frame, checked to be the whole output, and
// the first difference after it, which costs the server far more than the
// next ones: the counts begin after both.
void TakeReference(Connection& viewer, lumivue::client::FrameState& frames, int width, int height) {
  frames.apply(kReference, viewer.requestFrame(kReference));
  const lumivue::client::FrameLayout layout = lumivue::client::parseFrameLayout(frames.frame());
  if (layout.width != width || layout.height != height || layout.bitCount != kServedBits) {
    throw std::runtime_error("the reference frame is not of the compositor's output");
  }
  frames.apply(kDelta, viewer.requestFrame(kDelta));
}

// Paints one change a benchmark iteration and has `ask` ask the server until
// the viewer shows it: `ask` returns whether it does, having set when the
// reply came (what the viewer does with it after is outside the timing); the
// clock runs from the paint to the reply that shows the change. Reports per update: the round trip,
// the server's and the compositor's CPU, the bytes on the wire and the
// requests `ask` counted.
void MeasureUpdates(benchmark::State& state, PaintedCompositor& compositor, const Area& area, pid_t server,
                    std::uint16_t port,
                    const std::function<bool(device::Rgb, std::int64_t&, Clock::time_point&)>& ask) {
  RoundTrips roundTrips;
  std::int64_t requests = 0;
  const WireBytes wireBefore = ServerWireBytes(port);
  const CpuAccount cpu(server, compositor.sway().pid());
  for (auto _ : state) {
    const device::Rgb color = NextColor();
    if (!compositor.paint(area, color)) throw std::runtime_error("the compositor took no change from the window");
    const Clock::time_point painted = Clock::now();
    Clock::time_point answered = painted;
    while (!ask(color, requests, answered)) {
      if (Clock::now() - painted > kBound) throw std::runtime_error("the change was never answered");
    }
    roundTrips.add(state, answered - painted);
  }
  const double updates = static_cast<double>(state.iterations());
  cpu.report(state, updates, "update");
  ReportWire(state, wireBefore, ServerWireBytes(port), updates, "update");
  roundTrips.report(state);
  state.counters["requests_per_update"] = static_cast<double>(requests) / updates;
}

// Per update: the compressed 32-bit difference asked for until one reply is
// not empty, then applied to the viewer's frame and the frame checked outside
// the timing (the XOR over the frame is the viewer's work); a frame that does
// not show the change yet is asked for again, in the timing.
// The fifth arg: requests a second. 0 asks again as soon as a reply is in,
// the least round trip but an empty reply after another while the compositor
// composes; PollPolicy::kDisplayRate paces them as the viewer does while the
// screen changes, each request that long after the one before, on a schedule
// that runs on across the changes.
void BM_WaylandLumivueUpdate(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const Area area = ChangedArea(state);
  PaintedCompositor compositor(state, width, height);
  if (!compositor.ready()) return;
  const OurServer server(state, compositor.sway());
  if (!server.process) return;
  try {
    Connection viewer = Connection::open({"127.0.0.1", server.port});
    lumivue::client::FrameState frames;
    TakeReference(viewer, frames, width, height);
    const double rate = static_cast<double>(state.range(4));
    const auto period = rate > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / rate))
                                 : Clock::duration::zero();
    Clock::time_point lastRequest = Clock::now();
    MeasureUpdates(state, compositor, area, server.process->pid(), server.port,
                   [&](device::Rgb color, std::int64_t& requests, Clock::time_point& answered) {
                     std::this_thread::sleep_until(lastRequest + period);
                     lastRequest = Clock::now();
                     const std::vector<std::uint8_t> reply = viewer.requestFrame(kDelta);
                     ++requests;
                     if (reply.empty()) return false;
                     answered = Clock::now();
                     frames.apply(kDelta, reply);
                     return FrameShows(frames.frame(), area, PixelValue(color));
                   });
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
}

// Per update: an incremental update request for the whole screen, as RFB
// viewers keep one, read whole and laid into the client's mirror; asked
// again while the mirror does not show all of the change. The mirror is
// looked at outside the timing, as our viewer's frame is. The fifth arg:
// wayvnc's --max-fps, its own pace (30 unless told).
void BM_WaylandVncUpdate(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const Area area = ChangedArea(state);
  PaintedCompositor compositor(state, width, height);
  if (!compositor.ready()) return;
  const Wayvnc server(state, compositor.sway(), static_cast<int>(state.range(4)));
  if (!server.process) return;
  bench::RfbClient viewer;
  std::string error;
  if (!viewer.open(server.port, error) || !viewer.requestUpdate(false, error) || !viewer.readUpdate(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (viewer.width() != width || viewer.height() != height) {
    state.SkipWithError("wayvnc's screen is not the compositor's output");
    return;
  }
  try {
    MeasureUpdates(state, compositor, area, server.process->pid(), server.port,
                   [&](device::Rgb color, std::int64_t& requests, Clock::time_point& answered) {
                     if (!viewer.requestUpdate(true, error) || !viewer.readUpdate(error)) {
                       throw std::runtime_error(error);
                     }
                     ++requests;
                     answered = Clock::now();
                     return viewer.areaIs(area.x, area.y, area.width, area.height, PixelValue(color));
                   });
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
}

// The compositor's CPU time per change with nobody copying its output: what
// the painting costs it in the runs above, whichever server serves.
void BM_WaylandPaintAlone(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const Area area = ChangedArea(state);
  PaintedCompositor compositor(state, width, height);
  if (!compositor.ready()) return;
  const CpuAccount cpu(0, compositor.sway().pid());
  Clock::time_point next = Clock::now();
  for (auto _ : state) {
    if (!compositor.paint(area, NextColor())) {
      state.SkipWithError("the compositor took no change from the window");
      return;
    }
    next += kPaintPace;
    std::this_thread::sleep_until(next);
  }
  cpu.report(state, static_cast<double>(state.iterations()), "update");
}

// The still output: our viewer asks for the difference five times a second,
// each answered with the empty reply.
void BM_WaylandLumivueIdle(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  PaintedCompositor compositor(state, width, height);
  if (!compositor.ready()) return;
  const OurServer server(state, compositor.sway());
  if (!server.process) return;
  try {
    Connection viewer = Connection::open({"127.0.0.1", server.port});
    lumivue::client::FrameState frames;
    std::this_thread::sleep_for(kSettle);
    TakeReference(viewer, frames, width, height);
    for (auto _ : state) {
      const WireBytes wireBefore = ServerWireBytes(server.port);
      const CpuAccount cpu(server.process->pid(), compositor.sway().pid());
      const Clock::time_point start = Clock::now();
      for (Clock::time_point next = start; next < start + kIdleWindow; next += kStillPoll) {
        std::this_thread::sleep_until(next);
        if (!viewer.requestFrame(kDelta).empty()) throw std::runtime_error("a still output was answered with data");
      }
      std::this_thread::sleep_until(start + kIdleWindow);
      const double seconds = std::chrono::duration<double>(kIdleWindow).count();
      cpu.report(state, seconds, "s");
      ReportWire(state, wireBefore, ServerWireBytes(server.port), seconds, "s");
    }
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
}

// The still output: the RFB viewer keeps one incremental update request
// outstanding, which wayvnc answers only when something changes.
void BM_WaylandVncIdle(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  PaintedCompositor compositor(state, width, height);
  if (!compositor.ready()) return;
  const Wayvnc server(state, compositor.sway(), kWayvncDefaultFps);
  if (!server.process) return;
  bench::RfbClient viewer;
  std::string error;
  std::this_thread::sleep_for(kSettle);
  if (!viewer.open(server.port, error) || !viewer.requestUpdate(false, error) || !viewer.readUpdate(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  try {
    for (auto _ : state) {
      const WireBytes wireBefore = ServerWireBytes(server.port);
      const CpuAccount cpu(server.process->pid(), compositor.sway().pid());
      if (!viewer.requestUpdate(true, error)) throw std::runtime_error(error);
      std::this_thread::sleep_for(kIdleWindow);
      const double seconds = std::chrono::duration<double>(kIdleWindow).count();
      cpu.report(state, seconds, "s");
      ReportWire(state, wireBefore, ServerWireBytes(server.port), seconds, "s");
    }
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
  }
}

// The compositor alone with the still window, for what it costs before any
// server comes.
void BM_WaylandIdleAlone(benchmark::State& state) {
  PaintedCompositor compositor(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!compositor.ready()) return;
  std::this_thread::sleep_for(kSettle);
  for (auto _ : state) {
    const CpuAccount cpu(0, compositor.sway().pid());
    std::this_thread::sleep_for(kIdleWindow);
    cpu.report(state, std::chrono::duration<double>(kIdleWindow).count(), "s");
  }
}

// The output sizes, each with a button-sized change and a change of the
// whole output, at each pace.
void UpdateSizes(benchmark::internal::Benchmark* benchmark, std::initializer_list<std::int64_t> paces) {
  for (const std::int64_t pace : paces) {
    benchmark->Args({1280, 720, 175, 40, pace})
        ->Args({1280, 720, 1280, 720, pace})
        ->Args({1920, 1080, 175, 40, pace})
        ->Args({1920, 1080, 1920, 1080, pace});
  }
}

void LumivuePaces(benchmark::internal::Benchmark* benchmark) {
  UpdateSizes(benchmark, {0, static_cast<std::int64_t>(lumivue::viewer::PollPolicy::kDisplayRate)});
}
void WayvncPaces(benchmark::internal::Benchmark* benchmark) {
  UpdateSizes(benchmark, {kWayvncDefaultFps, static_cast<std::int64_t>(lumivue::viewer::PollPolicy::kDisplayRate)});
}
void PaintAlonePace(benchmark::internal::Benchmark* benchmark) { UpdateSizes(benchmark, {0}); }

void OutputSizes(benchmark::internal::Benchmark* benchmark) { benchmark->Args({1280, 720})->Args({1920, 1080}); }

BENCHMARK(BM_WaylandLumivueUpdate)
    ->Apply(LumivuePaces)
    ->Iterations(kUpdates)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaylandVncUpdate)
    ->Apply(WayvncPaces)
    ->Iterations(kUpdates)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaylandPaintAlone)
    ->Apply(PaintAlonePace)
    ->Iterations(kUpdates)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaylandLumivueIdle)->Apply(OutputSizes)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaylandVncIdle)->Apply(OutputSizes)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaylandIdleAlone)->Apply(OutputSizes)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
