// The device screen as the desktop draws it: opaque 0xAARRGGBB pixels at the
// device's resolution, whatever the screen's own depth.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/screen.h"

namespace device {

struct ArgbFrame {
  int width = 0;
  int height = 0;
  std::uint64_t generation = 0;       // the screen's generation these pixels show
  std::vector<std::uint32_t> pixels;  // width x height, top row first
};

// Copies the whole screen into `frame` under the screen's lock, so the copy
// never holds half of a drawing. Reuses the frame's storage.
void copyScreenArgb(Screen& screen, ArgbFrame& frame);

}  // namespace device
