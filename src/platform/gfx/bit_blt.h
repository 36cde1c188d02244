// Bit-block transfer: copies a rectangle from one device context's surface to
// another's, converting pixels into the target's format as the display driver
// does (5- and 6-bit components widen by repeating their top bits, and
// indexed targets take the nearest colour of their own colour table).
#pragma once

#include <cstdint>

#include "platform/gfx/device_context.h"

namespace device::gdi {

// Only SRCCOPY is supported; any other operation, or a negative size, returns
// false. The rectangle is clipped to both surfaces; pixels outside either are
// not touched.
bool bitBlt(DeviceContext& destination, int x, int y, int width, int height, DeviceContext& source, int sourceX,
            int sourceY, std::uint32_t rasterOperation);

}  // namespace device::gdi
