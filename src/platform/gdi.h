// The device's graphics interface: device contexts on the screen and on
// bitmaps, DIB sections, and copies between them.
#pragma once

#include "platform/bit_blt.h"
#include "platform/device_context.h"
#include "platform/dib_section.h"
#include "platform/gdi_base.h"
