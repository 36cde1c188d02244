// The whole frame request as the server answers it: capture, XOR difference
// against the stored frame, compression; with memcpy of the frame's bytes as
// the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "frame/capture.h"
#include "frame/frame_pipeline.h"
#include "frame/frame_request.h"
#include "net/screen_info.h"
#include "paint_screen_like.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"

namespace {

int Request(const FrameRequest& request) {
  std::uint8_t bytes[20];
  std::memcpy(bytes, &request, sizeof bytes);
  int length = 0;
  std::uint8_t* reply = nullptr;
  GetScreenFrame(device::screen(), 20, bytes, &length, &reply);
  device::memory::localFree(reply);
  return length;
}

// args: width, height, bits per pixel, and the width and height of the area
// repainted between frames (0 by 0: the screen stays as it is).
void BM_CompressedDelta(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int bits = static_cast<int>(state.range(2));
  const int changedWidth = static_cast<int>(state.range(3));
  const int changedHeight = static_cast<int>(state.range(4));
  const bool changing = changedWidth > 0 && changedHeight > 0;
  bench::PaintScreenLike(width, height, bits);
  const FrameRequest delta{bits, 0, 1, 1, 0};
  Request({bits, 0, 0, 0, 1});
  std::uint8_t shade = 0;
  std::int64_t replyBytes = 0;
  const std::uint64_t capturedBefore = CapturedPixelBytes();
  for (auto _ : state) {
    if (changing) {
      state.PauseTiming();
      device::screen().fillRect(width / 8, height / 4, changedWidth, changedHeight, shade, 128, 255 - shade);
      shade = static_cast<std::uint8_t>(shade + 37);
      state.ResumeTiming();
    }
    replyBytes += Request(delta);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(g_cbPrevFrame));
  state.counters["reply_bytes"] =
      benchmark::Counter(static_cast<double>(replyBytes), benchmark::Counter::kAvgIterations);
  state.counters["captured_bytes"] = benchmark::Counter(static_cast<double>(CapturedPixelBytes() - capturedBefore),
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CompressedDelta)
    ->Args({240, 320, 16, 0, 0})
    ->Args({240, 320, 16, 120, 80})  // a dialog-sized area
    ->Args({1920, 1080, 32, 0, 0})
    ->Args({1920, 1080, 32, 960, 270})
    ->Args({1920, 1080, 32, 175, 40})  // a button or a line of text
    ->Args({240, 320, 16, 240, 320})   // the whole screen
    ->Args({1920, 1080, 32, 1920, 1080})
    ->Unit(benchmark::kMicrosecond);

// The "A" request, the cheapest the server answers: the floor for a frame
// request that finds nothing to send.
void BM_ScreenInfo(benchmark::State& state) {
  device::initScreen(
      {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2))});
  for (auto _ : state) {
    int length = 0;
    std::uint8_t* reply = nullptr;
    GetScreenInfo(device::screen(), 0, nullptr, &length, &reply);
    benchmark::DoNotOptimize(reply);
    device::memory::localFree(reply);
  }
}
BENCHMARK(BM_ScreenInfo)->Args({240, 320, 16})->Args({1920, 1080, 32})->Unit(benchmark::kMicrosecond);

// The yardstick: memcpy of a frame of the same size, and of a 1920x1080x32
// screen's pixels alone for x_display_bench.cpp's capture.
void BM_MemcpyFrame(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  std::vector<std::uint8_t> from(bytes, 0x5A);
  std::vector<std::uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MemcpyFrame)->Arg(153644)->Arg(8294400)->Arg(8294444)->Unit(benchmark::kMicrosecond);

}  // namespace
