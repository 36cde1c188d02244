// Nearest-colour search over a colour table (the converters search the first
// n entries of g_DefaultPalette).
//
// The answer is always the one a plain scan gives: the entry with the least
// sum of squared differences of blue, green and red, the lowest index on ties.
// To avoid trying every entry, colour space is cut into cubic cells, and each
// cell lists only the entries that can be nearest to some colour inside it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap_info.h"

class CPaletteSearch {
 public:
  // The shared search over the first n entries (1 to 256, clamped), built on
  // first use; safe to call from any thread.
  static const CPaletteSearch& ForColours(unsigned n);

  // The first `count` entries of `table` (clamped to 1..256).
  CPaletteSearch(const device::RgbQuad* table, unsigned count);

  std::uint8_t Nearest(std::uint8_t blue, std::uint8_t green, std::uint8_t red) const {
    const unsigned cell = CellOf(blue, green, red);
    const Candidate* candidate = m_candidates.data() + m_cellStart[cell];
    const Candidate* const end = m_candidates.data() + m_cellStart[cell + 1];
    std::uint32_t best = UINT32_MAX;
    std::uint8_t index = candidate->index;
    for (; candidate != end; ++candidate) {
      const int db = blue - candidate->blue;
      const int dg = green - candidate->green;
      const int dr = red - candidate->red;
      const auto distance = static_cast<std::uint32_t>(db * db + dg * dg + dr * dr);
      // Chosen without a branch, as which candidate wins is unpredictable.
      // Only a strictly nearer one replaces the best, so ties keep the lower index.
      const bool nearer = distance < best;
      best = nearer ? distance : best;
      index = nearer ? candidate->index : index;
    }
    return index;
  }

 private:
  static constexpr unsigned kCellShift = 4;  // cells 16 levels wide on each axis
  static constexpr unsigned kCellsPerAxis = 256 >> kCellShift;

  struct Candidate {
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;
    std::uint8_t index;
  };

  static unsigned CellOf(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    return ((static_cast<unsigned>(red) >> kCellShift) * kCellsPerAxis + (static_cast<unsigned>(green) >> kCellShift)) *
               kCellsPerAxis +
           (static_cast<unsigned>(blue) >> kCellShift);
  }

  std::vector<std::uint32_t> m_cellStart;  // candidates of cell c: [m_cellStart[c], m_cellStart[c + 1])
  std::vector<Candidate> m_candidates;     // in ascending index within each cell
};
