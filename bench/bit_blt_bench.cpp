// Bit-block transfers from the screen into sections of another format, as
// captures at a depth other than the screen's make them: the roads that map
// colours onto a colour table.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "frame/default_palette.h"
#include "paint_screen_like.h"
#include "platform/gfx/gdi.h"

namespace {

// args: width, height, screen bits per pixel, section bits per pixel. The
// section's colour table is the start of the built-in palette, as captures use.
void BM_BitBltFromScreen(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  bench::PaintScreenLike(width, height, static_cast<int>(state.range(2)));
  device::BitmapInfoHeader header;
  header.biWidth = width;
  header.biHeight = height;
  header.biBitCount = static_cast<std::uint16_t>(state.range(3));
  const auto section = device::gdi::DibSection::create(header, g_DefaultPalette.data());
  device::gdi::ScreenDC screenDc;
  const auto memoryDc = device::gdi::MemoryDC::createCompatible(screenDc);
  if (!section || !memoryDc) {
    state.SkipWithError("no section");
    return;
  }
  const device::gdi::ScopedSelection selection(*memoryDc, *section);
  for (auto _ : state) {
    const bool copied = device::gdi::bitBlt(*memoryDc, 0, 0, width, height, screenDc, 0, 0, device::gdi::SRCCOPY);
    benchmark::DoNotOptimize(copied);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
  device::initScreen({});
}

}  // namespace

BENCHMARK(BM_BitBltFromScreen)
    ->ArgNames({"width", "height", "screen", "section"})
    ->Args({240, 320, 32, 8})
    ->Args({240, 320, 32, 4})
    ->Args({240, 320, 16, 8})
    ->Args({240, 320, 8, 4})
    ->Args({1920, 1080, 32, 8})
    ->Unit(benchmark::kMicrosecond);
