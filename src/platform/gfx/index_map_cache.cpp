#include "platform/gfx/index_map_cache.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gfx/pixel_format.h"

namespace device::gdi {
namespace {

// A colour table as a key: 0x00RRGGBB colours, the reserved byte playing no part.
struct TableKey {
  std::array<std::uint32_t, 256> colors{};
  unsigned count = 0;
  friend bool operator==(const TableKey&, const TableKey&) = default;
};

TableKey keyOf(const RgbQuad* table, unsigned count) {
  TableKey key;
  key.count = std::min(count, 256u);
  if (key.count == 0) return key;  // the table may then be null
  // Read as a little-endian word, blue, green, red, reserved is 0xXXRRGGBB.
  std::memcpy(key.colors.data(), table, key.count * sizeof(RgbQuad));
  for (std::uint32_t& color : key.colors) color &= 0x00FFFFFF;
  return key;
}

std::vector<RgbQuad> tableOf(const TableKey& key) {
  std::vector<RgbQuad> table(key.count);
  for (unsigned i = 0; i < key.count; ++i) {
    table[i] = {static_cast<std::uint8_t>(key.colors[i]), static_cast<std::uint8_t>(key.colors[i] >> 8),
                static_cast<std::uint8_t>(key.colors[i] >> 16), 0};
  }
  return table;
}

// The most recently used maps first. A map is built outside the lock: two
// threads asking for the same new table at once both build it, which is
// harmless.
template <typename Key, typename Map, std::size_t Kept>
class MapCache {
 public:
  template <typename Build>
  std::shared_ptr<const Map> find(Key key, Build build) {
    {
      std::lock_guard lock(m_mutex);
      const auto found = std::find_if(m_maps.begin(), m_maps.end(), [&](const Entry& e) { return e.key == key; });
      if (found != m_maps.end()) {
        std::rotate(m_maps.begin(), found, found + 1);
        return m_maps.front().map;
      }
    }
    std::shared_ptr<const Map> map = build(key);
    std::lock_guard lock(m_mutex);
    if (m_maps.size() == Kept) m_maps.pop_back();
    m_maps.insert(m_maps.begin(), Entry{std::move(key), map});
    return map;
  }

 private:
  struct Entry {
    Key key;
    std::shared_ptr<const Map> map;
  };
  std::mutex m_mutex;
  std::vector<Entry> m_maps;
};

std::shared_ptr<const NearestColorSearch> buildSearch(const TableKey& key) {
  const std::vector<RgbQuad> table = tableOf(key);
  return std::make_shared<const NearestColorSearch>(table.data(), key.count);
}

// Searches are small and serve every road and every single look-up, so more
// of them are kept than of the maps.
constinit MapCache<TableKey, NearestColorSearch, 8> g_searches;

std::shared_ptr<const Rgb565IndexMap> buildRgb565Map(const TableKey& key) {
  const std::shared_ptr<const NearestColorSearch> search = g_searches.find(key, buildSearch);
  auto map = std::make_shared<Rgb565IndexMap>();
  for (std::uint32_t word = 0; word < map->size(); ++word) (*map)[word] = search->find(rgbFrom565(word));
  return map;
}

struct TablePairKey {
  TableKey source;
  TableKey target;
  friend bool operator==(const TablePairKey&, const TablePairKey&) = default;
};

std::shared_ptr<const PaletteIndexMap> buildPaletteMap(const TablePairKey& key) {
  const std::shared_ptr<const NearestColorSearch> search = g_searches.find(key.target, buildSearch);
  auto map = std::make_shared<PaletteIndexMap>();
  for (unsigned i = 0; i < map->size(); ++i) (*map)[i] = search->find(i < key.source.count ? key.source.colors[i] : 0);
  return map;
}

constinit MapCache<TableKey, Rgb565IndexMap, 4> g_rgb565Maps;
constinit MapCache<TablePairKey, PaletteIndexMap, 4> g_paletteMaps;

}  // namespace

std::shared_ptr<const NearestColorSearch> nearestColorSearch(const RgbQuad* table, unsigned count) {
  return g_searches.find(keyOf(table, count), buildSearch);
}

std::uint8_t nearestColorIndex(const RgbQuad* table, unsigned count, std::uint32_t rgb) {
  return nearestColorSearch(table, count)->find(rgb);
}

std::shared_ptr<const Rgb565IndexMap> rgb565IndexMap(const RgbQuad* table, unsigned count) {
  return g_rgb565Maps.find(keyOf(table, count), buildRgb565Map);
}

std::shared_ptr<const PaletteIndexMap> paletteIndexMap(const RgbQuad* source, unsigned sourceCount,
                                                       const RgbQuad* target, unsigned targetCount) {
  return g_paletteMaps.find(TablePairKey{keyOf(source, sourceCount), keyOf(target, targetCount)}, buildPaletteMap);
}

}  // namespace device::gdi
