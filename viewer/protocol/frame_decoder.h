// Turns frame data into a picture a desktop can show.
#pragma once

#include <cstdint>
#include <span>

#include "viewer/protocol/rgba_image.h"

namespace lumivue::client {

// Decodes a whole frame (header, colour table, bottom-up rows at 1, 4, 8, 16,
// 24 or 32 bits) into top-down RGBA with opaque alpha. Throws
// ClientError(BadFrame) for data that does not hold a valid frame.
RgbaImage decodeFrame(std::span<const std::uint8_t> frame);

}  // namespace lumivue::client
