#include "platform/gfx/index_map_cache.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/gfx/nearest_colour.h"
#include "platform/gfx/pixel_format.h"

namespace device::gdi {
namespace {

constexpr std::size_t kKeptMaps = 4;

// A colour table as a key: 0x00RRGGBB colours, the reserved byte playing no part.
struct TableKey {
  std::array<std::uint32_t, 256> colours{};
  unsigned count = 0;
  friend bool operator==(const TableKey&, const TableKey&) = default;
};

TableKey keyOf(const RgbQuad* table, unsigned count) {
  TableKey key;
  key.count = std::min(count, 256u);
  for (unsigned i = 0; i < key.count; ++i) key.colours[i] = packRgb(table[i]);
  return key;
}

std::vector<RgbQuad> tableOf(const TableKey& key) {
  std::vector<RgbQuad> table(key.count);
  for (unsigned i = 0; i < key.count; ++i) {
    table[i] = {static_cast<std::uint8_t>(key.colours[i]), static_cast<std::uint8_t>(key.colours[i] >> 8),
                static_cast<std::uint8_t>(key.colours[i] >> 16), 0};
  }
  return table;
}

// The most recently used maps first. A map is built outside the lock: two
// threads asking for the same new table at once both build it, which is
// harmless.
template <typename Key, typename Map>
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
    if (m_maps.size() == kKeptMaps) m_maps.pop_back();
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

// The squared distance splits into a red, a green and a blue term, each a
// function of one 5- or 6-bit field: tabulate the terms per entry, then every
// colour costs three look-ups per entry.
std::shared_ptr<const Rgb565IndexMap> buildRgb565Map(const TableKey& key) {
  auto map = std::make_shared<Rgb565IndexMap>();
  map->fill(0);
  if (key.count == 0) return map;
  const std::size_t n = key.count;
  const auto square = [](std::uint32_t a, std::uint32_t b) { return (a - b) * (a - b); };
  std::vector<std::uint32_t> redTerm(32 * n), greenTerm(64 * n), blueTerm(32 * n);
  for (std::size_t e = 0; e < n; ++e) {
    const std::uint32_t red = key.colours[e] >> 16;
    const std::uint32_t green = (key.colours[e] >> 8) & 0xFF;
    const std::uint32_t blue = key.colours[e] & 0xFF;
    for (std::uint32_t v = 0; v < 32; ++v) {
      redTerm[v * n + e] = square(widen5(v), red);
      blueTerm[v * n + e] = square(widen5(v), blue);
    }
    for (std::uint32_t v = 0; v < 64; ++v) greenTerm[v * n + e] = square(widen6(v), green);
  }
  std::vector<std::uint32_t> redGreen(n);
  for (std::size_t r = 0; r < 32; ++r) {
    for (std::size_t g = 0; g < 64; ++g) {
      for (std::size_t e = 0; e < n; ++e) redGreen[e] = redTerm[r * n + e] + greenTerm[g * n + e];
      for (std::size_t b = 0; b < 32; ++b) {
        const std::uint32_t* blue = &blueTerm[b * n];
        std::size_t best = 0;
        std::uint32_t bestDistance = redGreen[0] + blue[0];
        for (std::size_t e = 1; e < n; ++e) {
          const std::uint32_t distance = redGreen[e] + blue[e];
          if (distance < bestDistance) {
            bestDistance = distance;
            best = e;
          }
        }
        (*map)[(r << 11) | (g << 5) | b] = static_cast<std::uint8_t>(best);
      }
    }
  }
  return map;
}

struct TablePairKey {
  TableKey source;
  TableKey target;
  friend bool operator==(const TablePairKey&, const TablePairKey&) = default;
};

std::shared_ptr<const PaletteIndexMap> buildPaletteMap(const TablePairKey& key) {
  auto map = std::make_shared<PaletteIndexMap>();
  const std::vector<RgbQuad> target = tableOf(key.target);
  for (unsigned i = 0; i < map->size(); ++i) {
    const std::uint32_t rgb = i < key.source.count ? key.source.colours[i] : 0;
    (*map)[i] = nearestColourIndex(target.data(), key.target.count, rgb);
  }
  return map;
}

MapCache<TableKey, Rgb565IndexMap> g_rgb565Maps;
MapCache<TablePairKey, PaletteIndexMap> g_paletteMaps;

}  // namespace

std::shared_ptr<const Rgb565IndexMap> rgb565IndexMap(const RgbQuad* table, unsigned count) {
  return g_rgb565Maps.find(keyOf(table, count), buildRgb565Map);
}

std::shared_ptr<const PaletteIndexMap> paletteIndexMap(const RgbQuad* source, unsigned sourceCount,
                                                       const RgbQuad* target, unsigned targetCount) {
  return g_paletteMaps.find(TablePairKey{keyOf(source, sourceCount), keyOf(target, targetCount)}, buildPaletteMap);
}

}  // namespace device::gdi
