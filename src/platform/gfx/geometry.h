// Points and rectangles in device pixels, as drawing and the window system
// both pass them. A rectangle leaves out its right column and bottom row.
#pragma once

#include <cstdint>

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};
