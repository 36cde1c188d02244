// The window system's most common drawing: a control's caption and a
// full-screen background fill on the default 240 x 320 screen.
#include <benchmark/benchmark.h>

#include "platform/gfx/canvas.h"
#include "platform/gfx/screen.h"

namespace {

using device::gdi::Canvas;
using device::gdi::Font;

void DrawTextLoop(benchmark::State& state, int bitsPerPixel) {
  device::initScreen({240, 320, bitsPerPixel});
  Canvas canvas(device::screen());
  const std::u16string_view line = u"&Connect to Listening Client 1";  // 30 characters
  for (auto _ : state) {
    canvas.drawText(line, {4, 100, 236, 120}, device::gdi::DT_LEFT | device::gdi::DT_SINGLELINE,
                    device::gdi::RGB(0, 0, 0), Font::system());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(line.size()));
  device::initScreen({});
}

void FillScreenLoop(benchmark::State& state, int bitsPerPixel) {
  device::initScreen({240, 320, bitsPerPixel});
  Canvas canvas(device::screen());
  std::uint8_t shade = 0;
  for (auto _ : state) {
    canvas.fillRect({0, 0, 240, 320}, device::gdi::RGB(shade, 128, 255));
    ++shade;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 240 * 320);
  device::initScreen({});
}

void BM_DrawText30_240x320x16(benchmark::State& state) { DrawTextLoop(state, 16); }
void BM_DrawText30_240x320x8(benchmark::State& state) { DrawTextLoop(state, 8); }
void BM_FillScreen_240x320x16(benchmark::State& state) { FillScreenLoop(state, 16); }
void BM_FillScreen_240x320x8(benchmark::State& state) { FillScreenLoop(state, 8); }
void BM_FillScreen_240x320x32(benchmark::State& state) { FillScreenLoop(state, 32); }

}  // namespace

BENCHMARK(BM_DrawText30_240x320x16);
BENCHMARK(BM_DrawText30_240x320x8);
BENCHMARK(BM_FillScreen_240x320x16);
BENCHMARK(BM_FillScreen_240x320x8);
BENCHMARK(BM_FillScreen_240x320x32);
