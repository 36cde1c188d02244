// The parts of the screen that must be composed again, in screen
// coordinates. A few rectangles rather than one box, so that two small
// changes far apart (a pressed button and the field that lost the focus) do
// not repaint everything between them; past kMostRects they become their
// bounding box, which keeps adding cheap and a composition's passes few.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gfx/geometry.h"

namespace device::detail {

class DamageRegion {
 public:
  static constexpr std::size_t kMostRects = 8;

  // An area inside one already held adds nothing; one that holds others
  // takes their place.
  void add(const RECT& area);
  bool empty() const { return m_rects.empty(); }
  // What was added since the last take, no two rectangles inside one another.
  std::vector<RECT> take();

 private:
  std::vector<RECT> m_rects;
};

}  // namespace device::detail
