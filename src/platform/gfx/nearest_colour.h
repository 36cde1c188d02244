// Nearest-colour search in a colour table, as the display driver does when it
// maps true colour onto a palette: the smallest sum of squared differences of
// red, green and blue, the lowest index winning a tie.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gfx/bitmap_info.h"

namespace device {

// Colours travel between the pixel routines as 0x00RRGGBB.
constexpr std::uint32_t packRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}
constexpr std::uint32_t packRgb(const RgbQuad& quad) { return packRgb(quad.red, quad.green, quad.blue); }

// Index into `table` (count entries, at most 256); 0 for an empty table.
std::uint8_t nearestColourIndex(const RgbQuad* table, unsigned count, std::uint32_t rgb);

// The same search with a small memory of recent answers, for images that
// repeat a limited set of colours (which screens do).
class NearestColourCache {
 public:
  NearestColourCache(const RgbQuad* table, unsigned count);
  std::uint8_t find(std::uint32_t rgb);

 private:
  static constexpr unsigned kSlotBits = 12;
  static constexpr std::uint32_t kFilled = 0x01000000;  // above every 0x00RRGGBB key

  std::array<RgbQuad, 256> m_table{};
  unsigned m_count;
  std::unique_ptr<std::uint32_t[]> m_keys;
  std::unique_ptr<std::uint8_t[]> m_indexes;
};

}  // namespace device
