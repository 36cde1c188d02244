// Rectangles in surface coordinates for the canvas' clipping. They are 64-bit
// so that adding an origin to any 32-bit logical coordinate cannot overflow.
#pragma once

#include <algorithm>
#include <cstdint>

namespace device::gdi {

struct ClipBox {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;

  bool empty() const { return left >= right || top >= bottom; }
};

inline ClipBox intersect(const ClipBox& a, const ClipBox& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Coordinates of a box already intersected with a surface fit an int.
inline int narrow(std::int64_t coordinate) { return static_cast<int>(coordinate); }

}  // namespace device::gdi
