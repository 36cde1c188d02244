#include "frame/nearest_color_cache.h"

CNearestColorCache::CNearestColorCache(const CPaletteSearch& search)
    : m_search(search), m_lastColour(0), m_lastIndex(search.Nearest(0, 0, 0)) {
  m_slots.fill(static_cast<std::uint32_t>(m_lastIndex) << 24);
}
