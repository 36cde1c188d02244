// The system palette of the 8 bits-per-pixel display: a 6x6x6 colour cube, a
// ramp of greys between the cube's greys, and sixteen fixed system colours.
// Every colour occurs once.
#pragma once

#include <array>

#include "platform/gfx/bitmap_info.h"

namespace device {

const std::array<PaletteEntry, 256>& paletteDeviceColors();

}  // namespace device
