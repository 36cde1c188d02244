#include "platform/gfx/change_history.h"

namespace device {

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
  const RECT onScreen = intersection(area, m_screen);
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
