#include "platform/xdisplay/change_history.h"

#include <algorithm>

namespace device {
namespace {

RECT clipped(const RECT& area, const RECT& to) {
  return {std::max(area.left, to.left), std::max(area.top, to.top), std::min(area.right, to.right),
          std::min(area.bottom, to.bottom)};
}

bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

ChangeHistory::ChangeHistory(const RECT& screen) : m_screen(screen) {
  add(screen);
  m_firstGeneration = m_generation;
}

void ChangeHistory::resize(const RECT& screen) {
  m_screen = screen;
  add(screen);
  m_firstGeneration = m_generation;
}

void ChangeHistory::add(const RECT& area) {
  const RECT onScreen = clipped(area, m_screen);
  if (isEmpty(onScreen)) return;
  ++m_generation;
  m_areas[m_generation % m_areas.size()] = onScreen;
}

std::vector<RECT> ChangeHistory::changedSince(std::uint64_t since) const {
  if (since == m_generation) return {};
  if (since > m_generation || since < m_firstGeneration || m_generation - since > m_areas.size()) return {m_screen};
  std::vector<RECT> areas;
  for (std::uint64_t change = since + 1; change <= m_generation; ++change) {
    const RECT& area = m_areas[change % m_areas.size()];
    if (covers(area, m_screen)) return {m_screen};
    areas.push_back(area);
  }
  return areas;
}

}  // namespace device
