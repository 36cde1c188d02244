// Whole runs of pixels between a surface's stored format and 0x00RRGGBB:
// the general road of every copy between surfaces of different formats.
#pragma once

#include <cstdint>

#include "platform/gfx/nearest_color_cache.h"
#include "platform/gfx/surface.h"

namespace device::gdi {

// Reads `count` pixels of `row` from pixel `x` on. Indexes beyond the colour
// table read as black.
void decodeRow(const PixelView& format, const std::uint8_t* row, int x, int count, std::uint32_t* rgb);

// Writes `count` pixels into `row` from pixel `x` on, leaving every other bit
// of the row alone. Indexed formats take the nearest colour of `nearest`,
// which must be built on the format's colour table.
void encodeRow(const PixelView& format, std::uint8_t* row, int x, int count, const std::uint32_t* rgb,
               NearestColorCache* nearest);

}  // namespace device::gdi
