// The device's graphics interface: device contexts on the screen and on
// bitmaps, DIB sections, and copies between them.
#pragma once

#include "platform/gfx/bit_blt.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/dib_section.h"
#include "platform/gfx/gdi_base.h"
