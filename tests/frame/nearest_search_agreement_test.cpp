// The blit's nearest-colour search (a scan with a cache of answers, and the
// maps built from it) and the converters' cell search must give the same
// index for every colour, ties included, before one can stand for the other.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "frame/default_palette.h"
#include "frame/nearest_color_cache.h"
#include "frame/palette_search.h"
#include "platform/gfx/index_map_cache.h"
#include "platform/gfx/nearest_colour.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/system_palette.h"

namespace {

using device::RgbQuad;
using Table = std::vector<RgbQuad>;

struct NamedTable {
  std::string name;
  Table table;
};

RgbQuad Quad(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb >> 16), 0};
}

Table DefaultPaletteStart(unsigned count) { return {g_DefaultPalette.begin(), g_DefaultPalette.begin() + count}; }

Table SystemPalette() {
  Table table;
  for (const device::PaletteEntry& entry : device::paletteDeviceColours()) {
    table.push_back({entry.blue, entry.green, entry.red, 0});
  }
  return table;
}

Table GreyRamp(unsigned count) {
  Table table;
  for (unsigned i = 0; i < count; ++i) {
    const auto level = static_cast<std::uint8_t>(i * 255 / (count - 1));
    table.push_back({level, level, level, 0});
  }
  return table;
}

// `count` entries drawn from only `distinct` colours, so most of them repeat.
Table WithDuplicates(unsigned count, unsigned distinct, std::uint32_t seed) {
  std::mt19937 random(seed);
  Table colours;
  for (unsigned i = 0; i < distinct; ++i) colours.push_back(Quad(random() & 0xFFFFFF));
  Table table;
  for (unsigned i = 0; i < count; ++i) table.push_back(colours[random() % distinct]);
  return table;
}

// Every table a capture or a reduction searches, and harder ones: repeated
// entries, a single colour many times, uneven tables.
std::vector<NamedTable> Tables() {
  std::mt19937 random(7);
  Table randomTable;
  for (int i = 0; i < 200; ++i) randomTable.push_back(Quad(random() & 0xFFFFFF));
  return {
      {"Default256", DefaultPaletteStart(256)},
      {"Default16", DefaultPaletteStart(16)},
      {"Default4", DefaultPaletteStart(4)},
      {"Default2", DefaultPaletteStart(2)},
      {"SystemPalette", SystemPalette()},
      {"Grey256", GreyRamp(256)},
      {"Grey16", GreyRamp(16)},
      {"Grey2", GreyRamp(2)},
      {"Random200", randomTable},
      {"Duplicates256Of40", WithDuplicates(256, 40, 11)},
      {"Duplicates16Of5", WithDuplicates(16, 5, 12)},
      {"OneColourRepeated", Table(256, Quad(0x336699))},
      {"OneEntry", Table(1, Quad(0xC08040))},
  };
}

// Every entry, its neighbours one step away on each axis, the midpoints of
// pairs of entries (equally near both, where ties lie), then random colours.
std::vector<std::uint32_t> Probes(const Table& table, std::size_t randomCount) {
  std::vector<std::uint32_t> probes;
  for (const RgbQuad& e : table) {
    const std::uint32_t rgb = device::packRgb(e);
    probes.push_back(rgb);
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t level = (rgb >> shift) & 0xFF;
      if (level > 0) probes.push_back(rgb - (1u << shift));
      if (level < 255) probes.push_back(rgb + (1u << shift));
    }
  }
  for (std::size_t a = 0; a < table.size(); ++a) {
    for (std::size_t b = a + 1; b < table.size(); ++b) {
      probes.push_back(device::packRgb(static_cast<std::uint8_t>((table[a].red + table[b].red) / 2),
                                       static_cast<std::uint8_t>((table[a].green + table[b].green) / 2),
                                       static_cast<std::uint8_t>((table[a].blue + table[b].blue) / 2)));
    }
  }
  std::mt19937 random(static_cast<std::uint32_t>(table.size()));
  for (std::size_t i = 0; i < randomCount; ++i) probes.push_back(random() & 0xFFFFFF);
  return probes;
}

void PrintTo(const NamedTable& tested, std::ostream* out) { *out << tested.name; }

class NearestSearchAgreement : public testing::TestWithParam<NamedTable> {};

TEST_P(NearestSearchAgreement, ScanCacheAndCellSearchGiveTheSameIndex) {
  const Table& table = GetParam().table;
  const auto count = static_cast<unsigned>(table.size());
  const CPaletteSearch cells(table.data(), count);
  CNearestColorCache cellCache(cells);
  device::NearestColourCache scanCache(table.data(), count);
  for (const std::uint32_t rgb : Probes(table, 1'000'000)) {
    const auto red = static_cast<std::uint8_t>(rgb >> 16);
    const auto green = static_cast<std::uint8_t>(rgb >> 8);
    const auto blue = static_cast<std::uint8_t>(rgb);
    const unsigned scanned = device::nearestColourIndex(table.data(), count, rgb);
    ASSERT_EQ(cells.Nearest(blue, green, red), scanned) << std::hex << rgb;
    ASSERT_EQ(cellCache.Nearest(blue, green, red), scanned) << std::hex << rgb;
    ASSERT_EQ(scanCache.find(rgb), scanned) << std::hex << rgb;
  }
}

TEST_P(NearestSearchAgreement, BlitMapsAgreeWithTheCellSearch) {
  const Table& table = GetParam().table;
  const auto count = static_cast<unsigned>(table.size());
  const CPaletteSearch cells(table.data(), count);
  const auto rgb565 = device::gdi::rgb565IndexMap(table.data(), count);
  for (std::uint32_t word = 0; word < 65536; ++word) {
    const std::uint32_t rgb = device::gdi::rgbFrom565(word);
    ASSERT_EQ((*rgb565)[word], cells.Nearest(static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                                             static_cast<std::uint8_t>(rgb >> 16)))
        << std::hex << word;
  }
  for (const NamedTable& source : Tables()) {
    const auto sourceCount = static_cast<unsigned>(source.table.size());
    const auto indexes = device::gdi::paletteIndexMap(source.table.data(), sourceCount, table.data(), count);
    for (unsigned i = 0; i < sourceCount; ++i) {
      const RgbQuad& e = source.table[i];
      ASSERT_EQ((*indexes)[i], cells.Nearest(e.blue, e.green, e.red)) << source.name << " " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, NearestSearchAgreement, testing::ValuesIn(Tables()),
                         [](const testing::TestParamInfo<NamedTable>& tested) { return tested.param.name; });

}  // namespace
