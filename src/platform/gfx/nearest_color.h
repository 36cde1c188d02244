// Nearest-colour search in a colour table, as the display driver does when it
// maps true colour onto a palette: the smallest sum of squared differences of
// red, green and blue, the lowest index winning a tie.
//
// To avoid trying every entry, colour space is cut into cubic cells, and each
// cell lists only the entries that can be nearest to some colour inside it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/bitmap_info.h"

namespace device {

// Colours travel between the pixel routines as 0x00RRGGBB.
constexpr std::uint32_t packRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}
constexpr std::uint32_t packRgb(const RgbQuad& quad) { return packRgb(quad.red, quad.green, quad.blue); }

class NearestColorSearch {
 public:
  static constexpr unsigned kCellShift = 4;  // cells 16 levels wide on each axis
  static constexpr unsigned kCellsPerAxis = 256 >> kCellShift;

  // Searches the first `count` entries of `table`, at most 256; an empty
  // table answers 0. Building takes a millisecond or two for 256 entries, so
  // searches are shared (see nearestColorSearch in index_map_cache.h).
  NearestColorSearch(const RgbQuad* table, unsigned count);

  // The top byte of `rgb` plays no part.
  std::uint8_t find(std::uint32_t rgb) const {
    const int red = static_cast<int>((rgb >> 16) & 0xFF);
    const int green = static_cast<int>((rgb >> 8) & 0xFF);
    const int blue = static_cast<int>(rgb & 0xFF);
    const unsigned cell = cellOf(red, green, blue);
    const Candidate* candidate = m_candidates.data() + m_cellStart[cell];
    const Candidate* const end = m_candidates.data() + m_cellStart[cell + 1];
    std::uint32_t best = UINT32_MAX;
    std::uint8_t index = 0;
    for (; candidate != end; ++candidate) {
      const int dr = red - candidate->red;
      const int dg = green - candidate->green;
      const int db = blue - candidate->blue;
      const auto distance = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
      // Chosen without a branch, as which candidate wins is unpredictable.
      // Only a strictly nearer one replaces the best, so ties keep the lower index.
      const bool nearer = distance < best;
      best = nearer ? distance : best;
      index = nearer ? candidate->index : index;
    }
    return index;
  }

 private:
  struct Candidate {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t index;
  };

  static unsigned cellOf(int red, int green, int blue) {
    return ((static_cast<unsigned>(red) >> kCellShift) * kCellsPerAxis + (static_cast<unsigned>(green) >> kCellShift)) *
               kCellsPerAxis +
           (static_cast<unsigned>(blue) >> kCellShift);
  }

  std::vector<std::uint32_t> m_cellStart;  // candidates of cell c: [m_cellStart[c], m_cellStart[c + 1])
  std::vector<Candidate> m_candidates;     // in ascending index within each cell
};

}  // namespace device
