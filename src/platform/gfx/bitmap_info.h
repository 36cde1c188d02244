// The packed device-independent bitmap header and colour-table entry, laid out
// byte for byte as they travel inside frame data.
#pragma once

#include <bit>
#include <cstdint>

namespace device {

static_assert(std::endian::native == std::endian::little,
              "frame data and the wire are little-endian; this code stores them as they lie in memory");

// One colour-table entry: blue, green, red, reserved.
struct RgbQuad {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
};
static_assert(sizeof(RgbQuad) == 4);

// A system palette entry is ordered differently: red, green, blue, flags.
struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t flags = 0;
};
static_assert(sizeof(PaletteEntry) == 4);

inline constexpr std::uint32_t BI_RGB = 0;

struct BitmapInfoHeader {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;  // positive: rows stored bottom-up
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 0;
  std::uint32_t biCompression = BI_RGB;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// Bytes per row of a bitmap: whole 32-bit words. 64-bit so that no width or
// bit count the wire can carry overflows it.
constexpr std::int64_t dibStride(std::int64_t width, std::int64_t bitCount) {
  return ((width * bitCount + 31) / 32) * 4;
}

// Colour-table entries that follow the header for a bit count (0 for direct colour).
constexpr int colorTableEntries(int bitCount) {
  return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
}

}  // namespace device
