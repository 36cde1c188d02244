// Bounds the viewer puts on what a device may send, so that a broken or hostile
// device cannot make it allocate without limit. Real frames are far smaller:
// a 240x320 screen at 32 bits is 307,244 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumivue::client {

// Largest frame reply payload, and largest frame after decompression.
inline constexpr std::uint32_t kMaxFrameBytes = 256u * 1024u * 1024u;

// Largest width or height a frame may claim.
inline constexpr std::int32_t kMaxFrameDimension = 32768;

// Largest pixel count a frame may claim: its RGBA form stays within 256 MiB.
inline constexpr std::int64_t kMaxFramePixels = std::int64_t{1} << 26;

}  // namespace lumivue::client
