// The nearest-colour search with a memory of recent answers. Screens are made
// of few colours repeated many times, so most pixels are answered here
// without a search. One cache serves one thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/bitmap_info.h"
#include "platform/gfx/nearest_color.h"

namespace device {

class NearestColorCache {
 public:
  // Searches the first `count` entries of `table`, at most 256; an empty
  // table answers 0.
  NearestColorCache(const RgbQuad* table, unsigned count);

  // The top byte of `rgb` plays no part. A repeat of the last colour takes no
  // shortcut: on busy pictures that branch mispredicts more than the slot
  // look-up costs.
  std::uint8_t find(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    // Fibonacci hashing spreads neighbouring colours over the slots.
    std::uint32_t& slot = m_slots[(rgb * 0x9E3779B1u) >> (32 - kSlotBits)];
    if ((slot & 0xFFFFFF) != rgb) slot = rgb | (std::uint32_t{m_search->find(rgb)} << 24);
    return static_cast<std::uint8_t>(slot >> 24);
  }

 private:
  static constexpr unsigned kSlotBits = 12;

  std::shared_ptr<const NearestColorSearch> m_search;
  // Colour in bits 0-23, its nearest entry in bits 24-31. Every slot starts
  // as black with black's answer, so no slot ever holds a wrong pair.
  std::unique_ptr<std::uint32_t[]> m_slots;
};

}  // namespace device
