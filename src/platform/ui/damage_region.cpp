#include "platform/ui/damage_region.h"

#include <algorithm>
#include <utility>

namespace device::detail {
namespace {

RECT boundingBox(const std::vector<RECT>& rects) {
  RECT box = rects.front();
  for (const RECT& r : rects) {
    box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
           std::max(box.bottom, r.bottom)};
  }
  return box;
}

}  // namespace

void DamageRegion::add(const RECT& area) {
  if (isEmpty(area)) return;
  if (std::ranges::any_of(m_rects, [&](const RECT& r) { return covers(r, area); })) return;
  std::erase_if(m_rects, [&](const RECT& r) { return covers(area, r); });
  m_rects.push_back(area);
  if (m_rects.size() > kMostRects) m_rects = {boundingBox(m_rects)};
}

std::vector<RECT> DamageRegion::take() { return std::exchange(m_rects, {}); }

}  // namespace device::detail
