// Builds small frames by hand for the decoder and frame-state tests: the
// 40-byte header, the colour table (or 4 zero bytes) and the rows, stored
// bottom-up and padded to whole 32-bit words with a filler that must never
// show up as a pixel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lumivue::client::testing {

using Bgra = std::array<std::uint8_t, 4>;  // colour-table entry: blue, green, red, reserved

inline constexpr std::uint8_t kPadding = 0xA5;

// rowsTopDown: the pixel bytes of each row without padding, top row first.
std::vector<std::uint8_t> buildFrame(int width, int height, int bitCount, const std::vector<Bgra>& table,
                                     const std::vector<std::vector<std::uint8_t>>& rowsTopDown);

// A grey ramp of `entries` colours, as the device sends on request.
std::vector<Bgra> greyRamp(int entries);

}  // namespace lumivue::client::testing
