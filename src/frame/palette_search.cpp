#include "frame/palette_search.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "frame/default_palette.h"

namespace {

// Nearest and farthest squared distance from a value to the levels lo..hi.
struct AxisReach {
  int nearest;
  int farthest;
};

AxisReach Reach(int value, int lo, int hi) {
  const int below = value < lo ? lo - value : value > hi ? value - hi : 0;
  const int farthest = std::max(value > lo ? value - lo : lo - value, value > hi ? value - hi : hi - value);
  return {below * below, farthest * farthest};
}

}  // namespace

const CPaletteSearch& CPaletteSearch::ForColours(unsigned n) {
  const unsigned count = std::clamp(n, 1U, static_cast<unsigned>(g_DefaultPalette.size()));
  static std::array<std::once_flag, 256> built;
  static std::array<std::unique_ptr<CPaletteSearch>, 256> searches;
  std::call_once(built[count - 1], [count] { searches[count - 1] = std::make_unique<CPaletteSearch>(g_DefaultPalette.data(), count); });
  return *searches[count - 1];
}

// An entry is kept for a cell when its nearest point of the cell is no farther
// than the farthest point of the cell is from the entry closest in that sense.
// For any colour in the cell, its true nearest entry (and every entry tied
// with it) is within that bound, so scanning the kept entries in index order
// finds the same answer as scanning all of them.
CPaletteSearch::CPaletteSearch(const device::RgbQuad* table, unsigned count) {
  count = std::clamp(count, 1U, 256U);
  constexpr int kCellWidth = 1 << kCellShift;
  std::vector<int> nearest(count);
  m_cellStart.reserve(kCellsPerAxis * kCellsPerAxis * kCellsPerAxis + 1);
  for (unsigned r = 0; r < kCellsPerAxis; ++r) {
    for (unsigned g = 0; g < kCellsPerAxis; ++g) {
      for (unsigned b = 0; b < kCellsPerAxis; ++b) {
        const int blueLo = static_cast<int>(b) * kCellWidth;
        const int greenLo = static_cast<int>(g) * kCellWidth;
        const int redLo = static_cast<int>(r) * kCellWidth;
        int bound = INT32_MAX;
        for (unsigned k = 0; k < count; ++k) {
          const device::RgbQuad& entry = table[k];
          const AxisReach blue = Reach(entry.blue, blueLo, blueLo + kCellWidth - 1);
          const AxisReach green = Reach(entry.green, greenLo, greenLo + kCellWidth - 1);
          const AxisReach red = Reach(entry.red, redLo, redLo + kCellWidth - 1);
          nearest[k] = blue.nearest + green.nearest + red.nearest;
          bound = std::min(bound, blue.farthest + green.farthest + red.farthest);
        }
        m_cellStart.push_back(static_cast<std::uint32_t>(m_candidates.size()));
        for (unsigned k = 0; k < count; ++k) {
          if (nearest[k] > bound) continue;
          const device::RgbQuad& entry = table[k];
          m_candidates.push_back({entry.blue, entry.green, entry.red, static_cast<std::uint8_t>(k)});
        }
      }
    }
  }
  m_cellStart.push_back(static_cast<std::uint32_t>(m_candidates.size()));
}
