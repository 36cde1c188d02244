// Requests as a viewer makes them, over a TCP connection on 127.0.0.1 to the
// device's listening worker in this process: frame_pipeline_bench.cpp's work
// plus the command loop, both ends' sockets and the viewer's reading of each
// reply, and what the device costs while a viewer is connected but silent.
// A round trip's work is done on the worker's thread, so round trips are
// timed by the wall clock; their CPU column is the viewer's share alone.
// Every reply is checked; a wrong one or a lost connection skips the
// benchmark with the reason.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "paint_screen_like.h"
#include "platform/gfx/screen.h"
#include "viewer/protocol/frame_layout.h"
#include "viewer/protocol/frame_limits.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/screen_info.h"
#include "viewer/protocol/token_stream.h"

namespace {

using lumivue::client::Connection;
using lumivue::client::FrameRequest;

// A button or a line of text, as in BM_CompressedDelta.
constexpr int kChangedWidth = 175;
constexpr int kChangedHeight = 40;

// args: width, height, bits per pixel.
struct Screen {
  int width = 0;
  int height = 0;
  int bits = 0;
};

Screen ScreenOf(const benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2))};
}

// Skips the benchmark, with the reason, when the device or its viewer does not start.
bool Start(benchmark::State& state, bench::LoopbackServer& server) {
  std::string error;
  if (server.start(error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// Stores a new reference frame, as a viewer does first on every connection,
// and checks that it is the whole screen. Returns the frame's length.
std::size_t NewReference(Connection& viewer, const Screen& screen) {
  const std::vector<std::uint8_t> frame = viewer.requestFrame({screen.bits, 0, 0, 0, 1});
  const lumivue::client::FrameLayout layout = lumivue::client::parseFrameLayout(frame);
  if (layout.width != screen.width || layout.height != screen.height || layout.bitCount != screen.bits) {
    throw std::runtime_error("the reference frame is not of the screen");
  }
  return frame.size();
}

// A compressed difference expands to a whole frame's length of XOR bytes.
void CheckDifference(const std::vector<std::uint8_t>& reply, std::size_t frameBytes, int bits) {
  std::vector<std::uint8_t> expanded;
  if (!lumivue::client::decodeTokenStream(reply.data(), reply.size(), lumivue::client::compressionUnit(bits), expanded,
                                          lumivue::client::kMaxFrameBytes) ||
      expanded.size() != frameBytes) {
    throw std::runtime_error("the difference does not expand to a whole frame");
  }
}

void BM_RoundTripScreenInfo(benchmark::State& state) {
  const Screen screen = ScreenOf(state);
  device::initScreen({screen.width, screen.height, screen.bits});
  bench::LoopbackServer server;
  if (!Start(state, server)) return;
  try {
    for (auto _ : state) {
      const lumivue::client::ScreenInfo info = server.viewer().screenInfo();
      if (info.width != screen.width || info.height != screen.height || info.bitsPerPixel != screen.bits) {
        throw std::runtime_error("the screen information is not of the screen");
      }
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}
BENCHMARK(BM_RoundTripScreenInfo)
    ->Args({240, 320, 16})
    ->Args({1920, 1080, 32})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// What a viewer polling a still screen costs: the reply is the bare length 0.
void BM_RoundTripUnchangedDelta(benchmark::State& state) {
  const Screen screen = ScreenOf(state);
  bench::PaintScreenLike(screen.width, screen.height, screen.bits);
  bench::LoopbackServer server;
  if (!Start(state, server)) return;
  try {
    Connection& viewer = server.viewer();
    NewReference(viewer, screen);
    const FrameRequest delta{screen.bits, 0, 1, 1, 0};
    for (auto _ : state) {
      if (!viewer.requestFrame(delta).empty()) throw std::runtime_error("an unchanged screen was answered with data");
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}
BENCHMARK(BM_RoundTripUnchangedDelta)
    ->Args({240, 320, 16})
    ->Args({1920, 1080, 32})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The same with a button-sized area repainted before each request (outside
// the timing), in a colour that differs each time.
void BM_RoundTripButtonDelta(benchmark::State& state) {
  const Screen screen = ScreenOf(state);
  bench::PaintScreenLike(screen.width, screen.height, screen.bits);
  bench::LoopbackServer server;
  if (!Start(state, server)) return;
  try {
    Connection& viewer = server.viewer();
    const std::size_t frameBytes = NewReference(viewer, screen);
    const FrameRequest delta{screen.bits, 0, 1, 1, 0};
    std::vector<std::uint8_t> reply;
    std::int64_t replyBytes = 0;
    std::uint8_t shade = 0;
    for (auto _ : state) {
      state.PauseTiming();
      device::screen().fillRect(screen.width / 8, screen.height / 4, kChangedWidth, kChangedHeight, shade, 128,
                                255 - shade);
      shade = static_cast<std::uint8_t>(shade + 37);
      state.ResumeTiming();
      reply = viewer.requestFrame(delta);
      if (reply.empty()) throw std::runtime_error("a changed screen was answered with nothing");
      replyBytes += static_cast<std::int64_t>(reply.size());
    }
    CheckDifference(reply, frameBytes, screen.bits);
    state.counters["reply_bytes"] =
        benchmark::Counter(static_cast<double>(replyBytes), benchmark::Counter::kAvgIterations);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}
BENCHMARK(BM_RoundTripButtonDelta)
    ->Args({240, 320, 16})
    ->Args({1920, 1080, 32})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

double CpuSeconds(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// How often the threads `who` names went to sleep to wait: once for each
// time they were woken.
long Sleeps(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  return usage.ru_nvcsw;
}

// The whole process's CPU time while a viewer is connected and silent, the
// worker waiting for its next request. Each iteration's time is the CPU time
// spent over a 200 ms window; cpu_ms_per_s is the same per second of
// wall-clock time. This thread's own sleep is not free on every machine, so
// the device_ counters leave it out: they count every other thread, which
// here are the device's.
void BM_IdleDeviceCpu(benchmark::State& state) {
  constexpr std::chrono::milliseconds kWindow{200};
  device::initScreen({240, 320, 16});
  bench::LoopbackServer server;
  if (!Start(state, server)) return;
  try {
    // Answered, so the worker is serving this viewer before the first window.
    server.viewer().screenInfo();
    double processCpu = 0;
    double ownCpu = 0;
    long deviceSleeps = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
      const double processBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
      const double ownBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      const long sleepsBefore = Sleeps(RUSAGE_SELF) - Sleeps(RUSAGE_THREAD);
      const auto wallBefore = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(kWindow);
      wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
      deviceSleeps += Sleeps(RUSAGE_SELF) - Sleeps(RUSAGE_THREAD) - sleepsBefore;
      ownCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - ownBefore;
      const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
      processCpu += cpu;
      state.SetIterationTime(cpu);
    }
    // The viewer is still connected and answered after the quiet windows.
    server.viewer().screenInfo();
    state.counters["cpu_ms_per_s"] = processCpu * 1000 / wallSeconds;
    state.counters["device_cpu_ms_per_s"] = (processCpu - ownCpu) * 1000 / wallSeconds;
    state.counters["device_wakeups_per_s"] = static_cast<double>(deviceSleeps) / wallSeconds;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}
BENCHMARK(BM_IdleDeviceCpu)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

}  // namespace
