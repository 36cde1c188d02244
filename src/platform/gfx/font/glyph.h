// One character's picture as the font rasteriser made it: 8-bit coverage
// placed relative to the pen position on the baseline.
#pragma once

#include <cstdint>
#include <vector>

namespace device::gdi {

struct Glyph {
  int advance = 0;  // whole pixels the pen moves right after the glyph
  int left = 0;     // the ink's left column, right of the pen
  int top = 0;      // the ink's top row, above the baseline
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width x height, top row first; 0 none, 255 full

  std::uint8_t at(int x, int y) const {
    return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

}  // namespace device::gdi
