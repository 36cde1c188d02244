// Points and rectangles in device pixels, as drawing and the window system
// both pass them. A rectangle leaves out its right column and bottom row.
#pragma once

#include <algorithm>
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

namespace device {

// Holds no pixel: no width or no height (or less).
inline bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The part of `a` inside `b`; empty when they do not meet.
inline RECT intersection(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Every pixel of `inner` is in `outer`.
inline bool covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

inline bool contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

inline RECT offset(const RECT& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// `r` shrunk by `by` on every side (grown when negative).
inline RECT inset(const RECT& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

}  // namespace device
