// Where the parts of a frame lie: the 40-byte bitmap header, the colour table
// and the bottom-up pixel rows. Every size is checked against the data before
// anything else reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace lumivue::client {

inline constexpr std::size_t kFrameHeaderLength = 40;

struct FrameLayout {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  int colorTableEntries = 0;    // 2, 16 or 256 for 1, 4 and 8 bits, else 0
  std::size_t pixelOffset = 0;  // 48, 104, 1064, or 44 after 4 zero bytes
  std::size_t stride = 0;       // bytes per row, whole 32-bit words
};

// Reads and validates the header. Throws ClientError(BadFrame) unless the
// header length is 40, the bit count is 1, 4, 8, 16, 24 or 32, the rows are
// uncompressed, width and height are positive and within kMaxFrameDimension
// and kMaxFramePixels, and the data is exactly as long as the layout says.
FrameLayout parseFrameLayout(std::span<const std::uint8_t> frame);

}  // namespace lumivue::client
