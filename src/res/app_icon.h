// Icon IDI_APP_ICON: a monitor with an arrow leaving it, the program's
// picture of a screen being sent away.
#pragma once

#include <cstdint>
#include <span>

struct IconImage {
  int width = 0;
  int height = 0;
  // width x height pixels 0xAARRGGBB, top row first, alpha not premultiplied
  // (what Canvas::drawImage takes).
  std::span<const std::uint32_t> argb;
};

// The icon with the id; an empty image for any other id.
IconImage ProgramIcon(unsigned id);
