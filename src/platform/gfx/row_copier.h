// Copies runs of pixels from one surface format to another. The road is
// chosen once per transfer: straight byte copies and word-wide repacking for
// the common screen formats, table look-ups for indexed targets, and a
// decode-and-encode road through 0x00RRGGBB for everything else.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/index_map_cache.h"
#include "platform/gfx/nearest_color_cache.h"
#include "platform/gfx/surface.h"

namespace device::gdi {

class RowCopier {
 public:
  // `overlapping`: source and target are the same memory, so every run must
  // be read whole before it is written.
  RowCopier(const PixelView& source, const PixelView& target, int runLength, bool overlapping);

  void copy(const std::uint8_t* sourceRow, int sourceX, std::uint8_t* targetRow, int targetX);

 private:
  enum class Road { copyBytes, clearFourthByte, narrowGreen, mapRgb565, mapIndexes, general };

  void putIndexes(const std::uint8_t* indexes, std::uint8_t* targetRow, int targetX) const;

  PixelView m_source;
  PixelView m_target;
  int m_runLength;
  Road m_road = Road::general;
  std::shared_ptr<const Rgb565IndexMap> m_rgb565Map;
  std::shared_ptr<const PaletteIndexMap> m_paletteMap;
  std::vector<std::uint8_t> m_indexes;
  std::vector<std::uint32_t> m_rgb;
  std::optional<NearestColorCache> m_nearest;
};

}  // namespace device::gdi
