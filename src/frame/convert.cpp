#include "frame/convert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "frame/default_palette.h"
#include "frame/indexed_frame.h"
#include "platform/core/memory.h"
#include "platform/gfx/bitmap_info.h"
#include "platform/gfx/nearest_color_cache.h"

namespace {

std::size_t InputStride(unsigned width) { return static_cast<std::size_t>(device::dibStride(width, 24)); }

// Nearer to white than to black: 510 * (b + g + r) - 3 * 255^2 > 0.
bool IsWhite(const std::uint8_t* pixel) { return pixel[0] + pixel[1] + pixel[2] >= 383; }

// The nearest of the searched palette entries to a blue, green, red pixel.
std::uint8_t Nearest(device::NearestColorCache& cache, const std::uint8_t* pixel) {
  return cache.find(device::packRgb(pixel[2], pixel[1], pixel[0]));
}

}  // namespace

device::memory::LocalBlock<std::uint8_t> ConvertTo1Bit(const std::uint8_t* pixels, unsigned width, unsigned height) {
  // Zero-filled, so row ends and the bits of black pixels need no writing.
  IndexedFrame frame = AllocateIndexedFrame(width, height, 1, device::memory::LMEM_ZEROINIT);
  if (!frame.block) return {};
  const std::size_t inStride = InputStride(width);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = pixels + y * inStride;
    std::uint8_t* out = frame.rows + y * frame.stride;
    for (unsigned x = 0; x < width; x += 8) {
      const unsigned count = std::min(8U, width - x);
      unsigned bits = 0;
      for (unsigned i = 0; i < count; ++i, in += 3) {
        if (IsWhite(in)) bits |= 0x80U >> i;
      }
      out[x / 8] = static_cast<std::uint8_t>(bits);
    }
  }
  return std::move(frame.block);
}

device::memory::LocalBlock<std::uint8_t> ConvertTo4Bit(const std::uint8_t* pixels, unsigned width, unsigned height,
                                                       unsigned colors) {
  IndexedFrame frame = AllocateIndexedFrame(width, height, 4, 0);
  if (!frame.block) return {};
  device::NearestColorCache cache(g_DefaultPalette.data(), std::clamp(colors, 1U, 16U));
  const std::size_t inStride = InputStride(width);
  const std::size_t pixelBytes = (static_cast<std::size_t>(width) + 1) / 2;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = pixels + y * inStride;
    std::uint8_t* out = frame.rows + y * frame.stride;
    unsigned x = 0;
    for (; x + 1 < width; x += 2, in += 6) {
      const unsigned left = Nearest(cache, in);
      const unsigned right = Nearest(cache, in + 3);
      out[x / 2] = static_cast<std::uint8_t>((left << 4) | right);
    }
    if (x < width) out[x / 2] = static_cast<std::uint8_t>(Nearest(cache, in) << 4);
    std::memset(out + pixelBytes, 0, frame.stride - pixelBytes);
  }
  return std::move(frame.block);
}

device::memory::LocalBlock<std::uint8_t> ConvertTo8Bit(const std::uint8_t* pixels, unsigned width, unsigned height) {
  IndexedFrame frame = AllocateIndexedFrame(width, height, 8, 0);
  if (!frame.block) return {};
  device::NearestColorCache cache(g_DefaultPalette.data(), 256);
  const std::size_t inStride = InputStride(width);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = pixels + y * inStride;
    std::uint8_t* out = frame.rows + y * frame.stride;
    for (unsigned x = 0; x < width; ++x, in += 3) out[x] = Nearest(cache, in);
    std::memset(out + width, 0, frame.stride - width);
  }
  return std::move(frame.block);
}
