// What changed since a count, as screen.h promises it.
#include "platform/gfx/change_history.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Box = std::array<int, 4>;  // left, top, right, bottom

std::vector<Box> Boxes(const std::vector<RECT>& areas) {
  std::vector<Box> boxes;
  for (const RECT& r : areas) boxes.push_back({r.left, r.top, r.right, r.bottom});
  return boxes;
}

constexpr RECT kScreen{0, 0, 100, 50};

TEST(ChangeHistoryTest, NamesEachChangeClippedOldestFirst) {
  device::ChangeHistory history(kScreen);
  const std::uint64_t start = history.generation();
  EXPECT_TRUE(history.changedSince(start).empty());
  history.add({10, 10, 20, 20});
  history.add({90, 40, 120, 70});
  history.add({200, 200, 210, 210});  // off the screen: no change
  EXPECT_EQ(history.generation(), start + 2);
  EXPECT_EQ(Boxes(history.changedSince(start)), std::vector<Box>({{10, 10, 20, 20}, {90, 40, 100, 50}}));
  EXPECT_EQ(Boxes(history.changedSince(start + 1)), std::vector<Box>({{90, 40, 100, 50}}));
}

TEST(ChangeHistoryTest, TheWholeScreenWhenInDoubt) {
  struct Case {
    const char* name;
    int changes;
    RECT last;
    std::uint64_t since;  // counted from the first generation
  };
  const Case cases[] = {
      {"a count from before the screen", 1, {1, 1, 2, 2}, ~std::uint64_t{0}},
      {"a count not reached yet", 1, {1, 1, 2, 2}, 5},
      {"more changes than remembered", static_cast<int>(device::ChangeHistory::kRemembered) + 1, {1, 1, 2, 2}, 0},
      {"a change of the whole screen", 3, {-5, -5, 500, 500}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device::ChangeHistory history(kScreen);
    const std::uint64_t first = history.generation();
    for (int i = 1; i < c.changes; ++i) history.add({i % 100, 0, i % 100 + 1, 1});
    history.add(c.last);
    EXPECT_EQ(Boxes(history.changedSince(first + c.since)), std::vector<Box>({{0, 0, 100, 50}}));
  }
}

}  // namespace
