#include "platform/gfx/nearest_color_cache.h"

#include <algorithm>

#include "platform/gfx/index_map_cache.h"

namespace device {

NearestColorCache::NearestColorCache(const RgbQuad* table, unsigned count)
    : m_search(gdi::nearestColorSearch(table, count)),
      m_slots(std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t{1} << kSlotBits)) {
  std::fill_n(m_slots.get(), std::size_t{1} << kSlotBits, std::uint32_t{m_search->find(0)} << 24);
}

}  // namespace device
