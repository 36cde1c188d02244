// Pointer positions travel in the device's absolute space: 0 to 65535 across
// the screen on each axis, whatever its size in pixels.
#pragma once

#include <cstdint>

namespace lumivue::client {

// The absolute coordinate of the middle of pixel `pixel` on an axis of
// `screenLength` pixels. The middle, not the edge, so that the device's
// conversion back (scaling down and dropping the fraction) lands on this pixel
// with room to spare. Pixels outside the screen are taken as its nearest edge.
std::uint16_t absoluteAxis(int pixel, int screenLength);

}  // namespace lumivue::client
