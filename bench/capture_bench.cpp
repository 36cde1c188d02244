// Whole-screen captures as the frame pipeline makes them, one per request.
#include <benchmark/benchmark.h>

#include "frame/capture.h"
#include "platform/gfx/screen.h"
#include "platform/ui/test_card.h"

namespace {

void CaptureLoop(benchmark::State& state, const device::ScreenMode& mode, int bitCount, int outputBits) {
  device::initScreen(mode);
  device::paintTestCard();
  int length = 0;
  for (auto _ : state) {
    const auto frame = CaptureScreen(device::screen(), mode.width, mode.height, bitCount, outputBits, &length);
    if (!frame) {
      state.SkipWithError("capture failed");
      break;
    }
    benchmark::DoNotOptimize(frame.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
  device::initScreen({});
}

void BM_Capture16_240x320x16(benchmark::State& state) { CaptureLoop(state, {240, 320, 16}, 16, 0); }
void BM_Capture32_1920x1080x32(benchmark::State& state) { CaptureLoop(state, {1920, 1080, 32}, 32, 0); }
void BM_Capture8Direct_240x320x16(benchmark::State& state) { CaptureLoop(state, {240, 320, 16}, 8, 0); }
void BM_Capture8Direct_240x320x8(benchmark::State& state) { CaptureLoop(state, {240, 320, 8}, 8, 0); }
void BM_Capture8Grey_240x320x8(benchmark::State& state) { CaptureLoop(state, {240, 320, 8}, 8, -1); }
void BM_Capture24_1920x1080x32(benchmark::State& state) { CaptureLoop(state, {1920, 1080, 32}, 24, 24); }

}  // namespace

BENCHMARK(BM_Capture16_240x320x16);
BENCHMARK(BM_Capture32_1920x1080x32);
BENCHMARK(BM_Capture8Direct_240x320x16);
BENCHMARK(BM_Capture8Direct_240x320x8);
BENCHMARK(BM_Capture8Grey_240x320x8);
BENCHMARK(BM_Capture24_1920x1080x32);
