#include "platform/gfx/nearest_color.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/index_map_cache.h"
#include "platform/gfx/nearest_color_cache.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/system_palette.h"

namespace device {
namespace {

using Table = std::vector<RgbQuad>;

// Every entry in order; a later one wins only when strictly nearer.
unsigned plainNearest(const Table& table, std::uint32_t rgb) {
  const int red = static_cast<int>(rgb >> 16), green = static_cast<int>((rgb >> 8) & 0xFF),
            blue = static_cast<int>(rgb & 0xFF);
  unsigned best = 0;
  int bestDistance = 0;
  for (unsigned k = 0; k < table.size() && k < 256; ++k) {
    const int dr = red - table[k].red, dg = green - table[k].green, db = blue - table[k].blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (k == 0 || distance < bestDistance) {
      best = k;
      bestDistance = distance;
    }
  }
  return best;
}

RgbQuad quad(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb >> 16), 0};
}

Table systemPalette() {
  Table table;
  for (const PaletteEntry& entry : paletteDeviceColors()) table.push_back({entry.blue, entry.green, entry.red, 0});
  return table;
}

Table greyRamp(unsigned count) {
  Table table;
  for (unsigned i = 0; i < count; ++i) {
    const auto level = static_cast<std::uint8_t>(i * 255 / (count - 1));
    table.push_back({level, level, level, 0});
  }
  return table;
}

// `count` entries drawn from only `distinct` colours, so most of them repeat.
Table withDuplicates(unsigned count, unsigned distinct, std::uint32_t seed) {
  std::mt19937 random(seed);
  Table colors;
  for (unsigned i = 0; i < distinct; ++i) colors.push_back(quad(random() & 0xFFFFFF));
  Table table;
  for (unsigned i = 0; i < count; ++i) table.push_back(colors[random() % distinct]);
  return table;
}

Table randomTable(unsigned count, std::uint32_t seed) {
  std::mt19937 random(seed);
  Table table;
  for (unsigned i = 0; i < count; ++i) table.push_back(quad(random() & 0xFFFFFF));
  return table;
}

// Entries on the edges of the search's cells: levels 15, 16, 31, 32, ...
Table onCellEdges() {
  Table table;
  for (unsigned i = 0; i < 64; ++i) {
    const auto level = [&](unsigned shift) {
      return static_cast<std::uint8_t>(16 * ((i >> shift) % 16) + (i % 2 ? 15 : 0));
    };
    table.push_back({level(0), level(2), level(4), 0});
  }
  return table;
}

struct NamedTable {
  std::string name;
  Table table;
};

void PrintTo(const NamedTable& tested, std::ostream* out) { *out << tested.name; }

std::vector<NamedTable> tables() {
  return {
      {"SystemPalette", systemPalette()},
      {"Grey256", greyRamp(256)},
      {"Grey16", greyRamp(16)},
      {"Grey2", greyRamp(2)},
      {"Random256", randomTable(256, 3)},
      {"Random16", randomTable(16, 4)},
      {"Duplicates256Of40", withDuplicates(256, 40, 11)},
      {"Duplicates16Of5", withDuplicates(16, 5, 12)},
      {"OneColorRepeated", Table(256, quad(0x336699))},
      {"OneEntry", Table(1, quad(0xC08040))},
      {"OnCellEdges", onCellEdges()},
  };
}

// Every entry and its neighbours one level away on each axis, the midpoints
// of every pair of entries (equally near both, where ties lie), the levels on
// both sides of every cell edge, then random colours.
std::vector<std::uint32_t> probes(const Table& table) {
  std::vector<std::uint32_t> probes;
  for (const RgbQuad& e : table) {
    const std::uint32_t rgb = packRgb(e);
    probes.push_back(rgb);
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t level = (rgb >> shift) & 0xFF;
      if (level > 0) probes.push_back(rgb - (1u << shift));
      if (level < 255) probes.push_back(rgb + (1u << shift));
    }
  }
  for (std::size_t a = 0; a < table.size(); ++a) {
    for (std::size_t b = a + 1; b < table.size(); ++b) {
      probes.push_back(packRgb(static_cast<std::uint8_t>((table[a].red + table[b].red) / 2),
                               static_cast<std::uint8_t>((table[a].green + table[b].green) / 2),
                               static_cast<std::uint8_t>((table[a].blue + table[b].blue) / 2)));
    }
  }
  std::vector<std::uint8_t> edges;
  for (unsigned v = 0; v < 256; v += 16)
    edges.insert(edges.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v + 15)});
  for (const std::uint8_t r : edges) {
    for (const std::uint8_t g : edges) {
      for (const std::uint8_t b : edges) probes.push_back(packRgb(r, g, b));
    }
  }
  std::mt19937 random(static_cast<std::uint32_t>(table.size()));
  for (int i = 0; i < 300'000; ++i) probes.push_back(random() & 0xFFFFFF);
  return probes;
}

class NearestColor : public testing::TestWithParam<NamedTable> {};

TEST_P(NearestColor, SearchAndCacheFindWhatScanningEveryEntryFinds) {
  const Table& table = GetParam().table;
  const auto count = static_cast<unsigned>(table.size());
  const NearestColorSearch search(table.data(), count);
  NearestColorCache cache(table.data(), count);
  const std::vector<std::uint32_t> colors = probes(table);
  // Twice through the cache: the second round is answered from its memory.
  for (int round = 0; round < 2; ++round) {
    for (const std::uint32_t rgb : colors) {
      const unsigned expected = plainNearest(table, rgb);
      ASSERT_EQ(search.find(rgb), expected) << std::hex << rgb;
      ASSERT_EQ(cache.find(rgb), expected) << std::hex << rgb << " round " << round;
    }
  }
}

TEST_P(NearestColor, MapsHoldThePlainAnswer) {
  const Table& table = GetParam().table;
  const auto count = static_cast<unsigned>(table.size());
  const auto rgb565 = gdi::rgb565IndexMap(table.data(), count);
  for (std::uint32_t word = 0; word < 65536; ++word) {
    ASSERT_EQ((*rgb565)[word], plainNearest(table, gdi::rgbFrom565(word))) << std::hex << word;
  }
  for (const NamedTable& source : tables()) {
    const auto sourceCount = static_cast<unsigned>(source.table.size());
    const auto indexes = gdi::paletteIndexMap(source.table.data(), sourceCount, table.data(), count);
    for (unsigned i = 0; i < 256; ++i) {
      const std::uint32_t rgb = i < sourceCount ? packRgb(source.table[i]) : 0;  // beyond the table: black
      ASSERT_EQ((*indexes)[i], plainNearest(table, rgb)) << source.name << " " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, NearestColor, testing::ValuesIn(tables()),
                         [](const testing::TestParamInfo<NamedTable>& tested) { return tested.param.name; });

TEST(NearestColorSearch, EmptyTableAnswersZero) {
  const RgbQuad unused = quad(0xFFFFFF);
  const NearestColorSearch search(&unused, 0);
  NearestColorCache cache(&unused, 0);
  for (const std::uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x123456u}) {
    EXPECT_EQ(search.find(rgb), 0) << std::hex << rgb;
    EXPECT_EQ(cache.find(rgb), 0) << std::hex << rgb;
  }
}

TEST(NearestColorSearch, SearchesNoMoreThan256Entries) {
  Table table = randomTable(256, 5);
  table.push_back(quad(0x123456));  // would be the exact match
  const NearestColorSearch search(table.data(), static_cast<unsigned>(table.size()));
  EXPECT_EQ(search.find(0x123456), plainNearest(Table(table.begin(), table.begin() + 256), 0x123456));
}

TEST(NearestColorCache, TopByteOfTheColorPlaysNoPart) {
  const Table table = randomTable(16, 6);
  NearestColorCache cache(table.data(), 16);
  std::mt19937 random(6);
  for (int i = 0; i < 10000; ++i) {
    const auto rgb = static_cast<std::uint32_t>(random());
    ASSERT_EQ(cache.find(rgb), plainNearest(table, rgb & 0xFFFFFF)) << std::hex << rgb;
  }
}

TEST(NearestColorSearch, IsSharedPerTable) {
  const Table grey = greyRamp(16);
  Table sameColorsOtherReserved = grey;
  for (RgbQuad& e : sameColorsOtherReserved) e.reserved = 0x55;
  const Table other = greyRamp(4);
  EXPECT_EQ(gdi::nearestColorSearch(grey.data(), 16), gdi::nearestColorSearch(sameColorsOtherReserved.data(), 16));
  EXPECT_NE(gdi::nearestColorSearch(grey.data(), 16), gdi::nearestColorSearch(other.data(), 4));
  EXPECT_NE(gdi::nearestColorSearch(grey.data(), 16), gdi::nearestColorSearch(grey.data(), 15));
}

}  // namespace
}  // namespace device
