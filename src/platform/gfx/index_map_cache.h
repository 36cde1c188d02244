// What the nearest-colour search builds for a colour table: the search itself,
// and maps onto the table's indexes with one entry for every RGB565 colour or
// for every index of a source colour table. Building takes a while, so those
// of the last few tables are kept and shared; captures at a fixed depth reuse
// theirs frame after frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gfx/bitmap_info.h"
#include "platform/gfx/nearest_color.h"

namespace device::gdi {

using Rgb565IndexMap = std::array<std::uint8_t, 65536>;
using PaletteIndexMap = std::array<std::uint8_t, 256>;

// All are safe to call from any thread; tables have at most 256 entries.
std::shared_ptr<const NearestColorSearch> nearestColorSearch(const RgbQuad* table, unsigned count);
// One look-up through the table's shared search, for callers with a single colour.
std::uint8_t nearestColorIndex(const RgbQuad* table, unsigned count, std::uint32_t rgb);
std::shared_ptr<const Rgb565IndexMap> rgb565IndexMap(const RgbQuad* table, unsigned count);
// Entries beyond the source table's count map as black.
std::shared_ptr<const PaletteIndexMap> paletteIndexMap(const RgbQuad* source, unsigned sourceCount,
                                                       const RgbQuad* target, unsigned targetCount);

}  // namespace device::gdi
