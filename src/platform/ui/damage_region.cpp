#include "platform/ui/damage_region.h"

#include <algorithm>
#include <utility>

namespace device::detail {
namespace {

bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

RECT boundingBox(const std::vector<RECT>& rects) {
  RECT box = rects.front();
  for (const RECT& r : rects) {
    box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
           std::max(box.bottom, r.bottom)};
  }
  return box;
}

}  // namespace

bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT intersection(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

void DamageRegion::add(const RECT& area) {
  if (isEmpty(area)) return;
  if (std::ranges::any_of(m_rects, [&](const RECT& r) { return inside(area, r); })) return;
  std::erase_if(m_rects, [&](const RECT& r) { return inside(r, area); });
  m_rects.push_back(area);
  if (m_rects.size() > kMostRects) m_rects = {boundingBox(m_rects)};
}

std::vector<RECT> DamageRegion::take() { return std::exchange(m_rects, {}); }

}  // namespace device::detail
