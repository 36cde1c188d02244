#include "platform/gfx/nearest_color.h"

#include <algorithm>
#include <climits>

namespace device {
namespace {

constexpr unsigned kCellWidth = 1u << NearestColorSearch::kCellShift;
constexpr unsigned kCellsPerAxis = NearestColorSearch::kCellsPerAxis;

// Nearest and farthest squared distance from a level to the levels of a cell.
struct AxisReach {
  int nearest;
  int farthest;
};

AxisReach reach(int value, int lo, int hi) {
  const int below = value < lo ? lo - value : value > hi ? value - hi : 0;
  const int farthest = std::max(value > lo ? value - lo : lo - value, value > hi ? value - hi : hi - value);
  return {below * below, farthest * farthest};
}

// Each entry's reach along one axis for every cell position on it: entry k of
// position p at [p * count + k].
template <typename Level>
std::vector<AxisReach> axisReaches(const RgbQuad* table, unsigned count, Level level) {
  std::vector<AxisReach> reaches(static_cast<std::size_t>(kCellsPerAxis) * count);
  for (unsigned position = 0; position < kCellsPerAxis; ++position) {
    const auto lo = static_cast<int>(position * kCellWidth);
    for (unsigned k = 0; k < count; ++k) {
      reaches[position * count + k] = reach(level(table[k]), lo, lo + static_cast<int>(kCellWidth) - 1);
    }
  }
  return reaches;
}

}  // namespace

// An entry is kept for a cell when its nearest point of the cell is no farther
// than the farthest point of the cell is from the entry closest in that sense.
// For any colour in the cell, its true nearest entry (and every entry tied
// with it) is within that bound, so scanning the kept entries in index order
// finds the same answer as scanning all of them.
NearestColorSearch::NearestColorSearch(const RgbQuad* table, unsigned count) {
  count = std::min(count, 256u);
  const auto redReaches = axisReaches(table, count, [](const RgbQuad& e) { return e.red; });
  const auto greenReaches = axisReaches(table, count, [](const RgbQuad& e) { return e.green; });
  const auto blueReaches = axisReaches(table, count, [](const RgbQuad& e) { return e.blue; });
  std::vector<int> nearest(count);
  m_cellStart.reserve(kCellsPerAxis * kCellsPerAxis * kCellsPerAxis + 1);
  for (unsigned r = 0; r < kCellsPerAxis; ++r) {
    for (unsigned g = 0; g < kCellsPerAxis; ++g) {
      for (unsigned b = 0; b < kCellsPerAxis; ++b) {
        const AxisReach* red = redReaches.data() + r * count;
        const AxisReach* green = greenReaches.data() + g * count;
        const AxisReach* blue = blueReaches.data() + b * count;
        int bound = INT_MAX;
        for (unsigned k = 0; k < count; ++k) {
          nearest[k] = red[k].nearest + green[k].nearest + blue[k].nearest;
          bound = std::min(bound, red[k].farthest + green[k].farthest + blue[k].farthest);
        }
        m_cellStart.push_back(static_cast<std::uint32_t>(m_candidates.size()));
        for (unsigned k = 0; k < count; ++k) {
          if (nearest[k] > bound) continue;
          m_candidates.push_back({table[k].red, table[k].green, table[k].blue, static_cast<std::uint8_t>(k)});
        }
      }
    }
  }
  m_cellStart.push_back(static_cast<std::uint32_t>(m_candidates.size()));
}

}  // namespace device
