// The built-in table of 256 colours: the colour table of last resort and the
// table the colour reducers search. The first four entries are black, white,
// light grey (192) and dark grey (128); the reducers rely on that order.
#pragma once

#include <array>

#include "platform/gfx/bitmap_info.h"

extern const std::array<device::RgbQuad, 256> g_DefaultPalette;
