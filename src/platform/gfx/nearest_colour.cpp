#include "platform/gfx/nearest_colour.h"

#include <algorithm>

namespace device {

std::uint8_t nearestColourIndex(const RgbQuad* table, unsigned count, std::uint32_t rgb) {
  const int red = static_cast<int>((rgb >> 16) & 0xFF);
  const int green = static_cast<int>((rgb >> 8) & 0xFF);
  const int blue = static_cast<int>(rgb & 0xFF);
  unsigned best = 0;
  int bestDistance = 0x7FFFFFFF;
  for (unsigned i = 0; i < count && i < 256; ++i) {
    const int dr = table[i].red - red;
    const int dg = table[i].green - green;
    const int db = table[i].blue - blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return static_cast<std::uint8_t>(best);
}

NearestColourCache::NearestColourCache(const RgbQuad* table, unsigned count)
    : m_count(std::min(count, 256u)),
      m_keys(new std::uint32_t[std::size_t{1} << kSlotBits]()),
      m_indexes(new std::uint8_t[std::size_t{1} << kSlotBits]()) {
  std::copy_n(table, m_count, m_table.begin());
}

std::uint8_t NearestColourCache::find(std::uint32_t rgb) {
  // Fibonacci hashing spreads neighbouring colours over the slots.
  const std::uint32_t slot = (rgb * 2654435761u) >> (32 - kSlotBits);
  const std::uint32_t key = rgb | kFilled;
  if (m_keys[slot] != key) {
    m_keys[slot] = key;
    m_indexes[slot] = nearestColourIndex(m_table.data(), m_count, rgb);
  }
  return m_indexes[slot];
}

}  // namespace device
