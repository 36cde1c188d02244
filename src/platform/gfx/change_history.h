// The change record of a screen whose pixels change elsewhere: a count of the
// changes and the area of each of the last few, answering what changed since
// a count as screen.h describes. Not guarded; its owner is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/geometry.h"

namespace device {

class ChangeHistory {
 public:
  // How many changes changedSince can still name one by one.
  static constexpr std::size_t kRemembered = 64;

  // The first change is the whole of `screen` (the screen coming into being):
  // any earlier count gets the whole screen.
  explicit ChangeHistory(const RECT& screen);

  std::uint64_t generation() const { return m_generation; }
  // The screen is `screen` from now on, wholly changed: any earlier count
  // gets the whole of it.
  void resize(const RECT& screen);
  // Counts a change of `area`, clipped to the screen; nothing when that is empty.
  void add(const RECT& area);
  std::vector<RECT> changedSince(std::uint64_t generation) const;

 private:
  RECT m_screen;
  std::uint64_t m_generation = 0;
  std::uint64_t m_firstGeneration = 0;
  std::array<RECT, kRemembered> m_areas{};  // the area of change g at g % kRemembered
};

}  // namespace device
