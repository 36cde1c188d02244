// The device window's scale: the largest whole one at which the screen and
// the window's frame fit the desktop's usable area, unless one is asked for.
#include "platform/host/display_window_scale.h"

#include <gtest/gtest.h>

#include <optional>

namespace device {
namespace {

TEST(DisplayWindowScaleTest, LargestWholeScaleThatFitsTheDesktop) {
  struct Case {
    int screenWidth, screenHeight;
    DesktopArea usable;
    int scale;
  };
  const Case cases[] = {
      {240, 320, {1920, 1050}, 3},  // the height decides: 3 * 320 + 48 <= 1050
      {480, 640, {1920, 1050}, 1},  // twice would be 1280 tall
      {480, 640, {2560, 1400}, 2},
      {480, 640, {1366, 728}, 1},
      {240, 320, {3840, 2100}, 6},
      {240, 320, {7680, 4320}, kMaxWindowScale},
      {640, 480, {1920, 1050}, 2},
      {800, 100, {1920, 1050}, 2},  // the width decides: 2 * 800 + 16 <= 1920
      {240, 320, {496, 688}, 2},    // just fits twice, frame included
      {240, 320, {495, 688}, 1},
      {240, 320, {496, 687}, 1},
      {1920, 1080, {1366, 728}, 1},  // never below 1, however large the screen
      {240, 320, {}, 1},             // a desktop that says nothing of itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseWindowScale(c.screenWidth, c.screenHeight, c.usable), c.scale)
        << c.screenWidth << "x" << c.screenHeight << " on " << c.usable.width << "x" << c.usable.height;
  }
}

TEST(DisplayWindowScaleTest, AScaleAskedForWinsWithinOneToEight) {
  struct Case {
    std::optional<int> requested;
    int scale;
  };
  const Case cases[] = {{2, 2}, {1, 1}, {8, 8}, {0, 1}, {-3, 1}, {9, 8}, {std::nullopt, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(chooseWindowScale(480, 640, {1920, 1050}, c.requested), c.scale) << c.requested.value_or(-100);
  }
  EXPECT_EQ(chooseWindowScale(240, 320, {1920, 1050}, 1), 1);
}

}  // namespace
}  // namespace device
