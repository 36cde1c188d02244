// Frame compression and colour reduction against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/compress.h"
#include "frame/convert.h"
#include "frame/frame_difference.h"
#include "screen_like.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The screen at bitCount: desktop pixels or noise of the same length.
enum Content { kScreen, kNoise };

Bytes Frame(Content content, int width, int height, int bitCount) {
  const Bytes screen = bench::ScreenLikePixels(width, height, bitCount, 1);
  if (content == kNoise) return bench::NoiseBytes(screen.size(), 2);
  return screen;
}

void BM_Memcpy(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0) * state.range(1) * state.range(2) / 8);
  const Bytes source = bench::NoiseBytes(bytes, 3);
  Bytes target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void CompressBenchmark(benchmark::State& state, Content content) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int bitCount = static_cast<int>(state.range(2));
  const Bytes frame = Frame(content, width, height, bitCount);
  Bytes output(2 * frame.size() + 3);
  int written = 0;
  for (auto _ : state) {
    written = CompressFrame(frame.data(), static_cast<int>(frame.size()), output.data(), bitCount);
    benchmark::DoNotOptimize(written);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(frame.size()));
  state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(frame.size());
}

void BM_CompressScreen(benchmark::State& state) { CompressBenchmark(state, kScreen); }
void BM_CompressNoise(benchmark::State& state) { CompressBenchmark(state, kNoise); }

// Two frames of a screen between which a band of rows (a few lines of text)
// has changed.
struct FramePair {
  Bytes previous;
  Bytes current;
};

FramePair ChangedBand(int width, int height, int bitCount) {
  FramePair pair{bench::ScreenLikePixels(width, height, bitCount, 1), {}};
  const Bytes other = bench::ScreenLikePixels(width, height, bitCount, 2);
  pair.current = pair.previous;
  const std::size_t stride = pair.previous.size() / static_cast<std::size_t>(height);
  const auto band = static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(height / 3));
  std::copy(other.begin() + band, other.begin() + band + static_cast<std::ptrdiff_t>(stride * 40),
            pair.current.begin() + band);
  return pair;
}

// A difference request with compression in two passes: XOR the new frame
// with the stored one in place, storing the new one, then compress the
// difference. Restoring the inputs between iterations is not timed.
void BM_XorThenCompressScreen(benchmark::State& state) {
  const int bitCount = static_cast<int>(state.range(2));
  const FramePair pair = ChangedBand(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), bitCount);
  Bytes frame(pair.current.size());
  Bytes store(pair.current.size());
  Bytes output(2 * pair.current.size() + 3);
  int written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(frame.data(), pair.current.data(), frame.size());
    std::memcpy(store.data(), pair.previous.data(), store.size());
    state.ResumeTiming();
    TakeDifferenceAndStore(frame.data(), store.data(), frame.size());
    written = CompressFrame(frame.data(), static_cast<int>(frame.size()), output.data(), bitCount);
    benchmark::DoNotOptimize(written);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(frame.size()));
  state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(frame.size());
}

// The same request as the frame pipeline takes it: one pass that compresses
// the difference as it reads both frames and brings the store up to date.
void BM_CompressDifferenceScreen(benchmark::State& state) {
  const int bitCount = static_cast<int>(state.range(2));
  const FramePair pair = ChangedBand(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), bitCount);
  Bytes store(pair.current.size());
  Bytes output(2 * pair.current.size() + 3);
  int written = 0;
  bool changed = false;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(store.data(), pair.previous.data(), store.size());
    state.ResumeTiming();
    written = CompressDifference(pair.current.data(), store.data(), static_cast<int>(store.size()), output.data(),
                                 bitCount, &changed);
    benchmark::DoNotOptimize(written);
    benchmark::DoNotOptimize(changed);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(store.size()));
  state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(store.size());
}

template <typename Convert>
void ConvertBenchmark(benchmark::State& state, Convert convert) {
  const auto width = static_cast<unsigned>(state.range(0));
  const auto height = static_cast<unsigned>(state.range(1));
  const Bytes pixels = bench::ScreenLikePixels(static_cast<int>(width), static_cast<int>(height), 24, 1);
  for (auto _ : state) {
    const auto frame = convert(pixels.data(), width, height);
    benchmark::DoNotOptimize(frame.get());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * width * height);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(pixels.size()));
}

void BM_ConvertTo8Bit(benchmark::State& state) { ConvertBenchmark(state, ConvertTo8Bit); }
void BM_ConvertTo4BitSixteenColors(benchmark::State& state) {
  ConvertBenchmark(state, [](const std::uint8_t* p, unsigned w, unsigned h) { return ConvertTo4Bit(p, w, h, 16); });
}
void BM_ConvertTo4BitFourColors(benchmark::State& state) {
  ConvertBenchmark(state, [](const std::uint8_t* p, unsigned w, unsigned h) { return ConvertTo4Bit(p, w, h, 4); });
}
void BM_ConvertTo1Bit(benchmark::State& state) { ConvertBenchmark(state, ConvertTo1Bit); }

// Width, height, bits per pixel.
void CompressSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"width", "height", "bits"})->Args({240, 320, 16})->Args({1920, 1080, 32});
}
void ConvertSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"width", "height"})->Args({240, 320})->Args({1920, 1080});
}
void CopySizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"width", "height", "bits"})
      ->Args({240, 320, 16})
      ->Args({240, 320, 24})
      ->Args({1920, 1080, 24})
      ->Args({1920, 1080, 32});
}

}  // namespace

BENCHMARK(BM_Memcpy)->Apply(CopySizes);
BENCHMARK(BM_CompressScreen)->Apply(CompressSizes);
BENCHMARK(BM_CompressNoise)->Apply(CompressSizes);
BENCHMARK(BM_XorThenCompressScreen)->Apply(CompressSizes);
BENCHMARK(BM_CompressDifferenceScreen)->Apply(CompressSizes);
BENCHMARK(BM_ConvertTo8Bit)->Apply(ConvertSizes);
BENCHMARK(BM_ConvertTo4BitSixteenColors)->Apply(ConvertSizes);
BENCHMARK(BM_ConvertTo4BitFourColors)->Apply(ConvertSizes);
BENCHMARK(BM_ConvertTo1Bit)->Apply(ConvertSizes);
