// Where the device window opens beside a viewer: the first spot, in the order
// of preference, that covers no viewer, kept on the desktop; the least
// covering spot when none is free; and no say at all with nothing to avoid.
#include "platform/host/window_placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace device {

void PrintTo(const DesktopPoint& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }

namespace {

struct Case {
  const char* name;
  DesktopRect desktop;
  int width;
  int height;
  std::vector<DesktopRect> avoid;
  std::optional<DesktopPoint> expected;
};

TEST(WindowPlacementTest, ChoosesTheFirstFreeSpotInOrderOfPreference) {
  const DesktopRect desktop{0, 0, 1024, 768};
  const Case cases[] = {
      {"right of the viewer, level with its top", desktop, 496, 688, {{0, 0, 500, 400}}, DesktopPoint{500, 0}},
      {"left when the right has no room", desktop, 400, 300, {{600, 0, 424, 400}}, DesktopPoint{200, 0}},
      {"below when neither side has room", desktop, 400, 300, {{0, 0, 1024, 300}}, DesktopPoint{0, 300}},
      {"above when below has no room either", desktop, 400, 300, {{0, 468, 1024, 300}}, DesktopPoint{0, 168}},
      {"level with the viewer, moved up to stay on the desktop",
       desktop,
       400,
       300,
       {{0, 600, 300, 168}},
       DesktopPoint{300, 468}},
      {"within a desktop that leaves out a top panel",
       {0, 30, 1024, 738},
       496,
       688,
       {{0, 0, 500, 400}},
       DesktopPoint{500, 30}},
      {"within a desktop that does not start at the origin",
       {1024, 0, 1280, 1024},
       400,
       300,
       {{1024, 0, 600, 500}},
       DesktopPoint{1624, 0}},
      {"beside the second viewer when the first leaves no room",
       {0, 0, 1000, 1000},
       400,
       400,
       {{0, 0, 1000, 300}, {0, 300, 500, 700}},
       DesktopPoint{500, 300}},
      {"the first free spot reading down the desktop when no side is free",
       {0, 0, 1000, 1000},
       400,
       400,
       {{0, 0, 1000, 500}, {0, 300, 550, 700}},
       DesktopPoint{550, 500}},
      {"a viewer partly off the desktop", desktop, 400, 300, {{-200, 100, 500, 400}}, DesktopPoint{300, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeWindow(c.desktop, c.width, c.height, c.avoid), c.expected) << c.name;
  }
}

TEST(WindowPlacementTest, CoversTheLeastWhenNoSpotIsFree) {
  const Case cases[] = {
      // Right of the first viewer would cover 160000 pixels of the two.
      {"the spot under the smaller viewer",
       {0, 0, 1000, 800},
       400,
       400,
       {{0, 0, 700, 800}, {700, 0, 300, 400}},
       DesktopPoint{600, 400}},
      {"the desktop's corner for a window larger than the desktop",
       {0, 0, 800, 600},
       1000,
       700,
       {{300, 200, 100, 100}},
       DesktopPoint{0, 0}},
      {"the first choice when every spot covers as much",
       {0, 0, 1000, 800},
       400,
       300,
       {{0, 0, 1000, 800}},
       DesktopPoint{600, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeWindow(c.desktop, c.width, c.height, c.avoid), c.expected) << c.name;
  }
}

TEST(WindowPlacementTest, LeavesTheChoiceToTheDesktopWithNothingToAvoid) {
  const DesktopRect desktop{0, 0, 1024, 768};
  const Case cases[] = {
      {"no viewer", desktop, 400, 300, {}, std::nullopt},
      {"a viewer on another monitor", desktop, 400, 300, {{1024, 0, 500, 400}}, std::nullopt},
      {"a viewer of no size", desktop, 400, 300, {{100, 100, 0, 400}}, std::nullopt},
      {"a desktop of no size", {0, 0, 0, 0}, 400, 300, {{0, 0, 500, 400}}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placeWindow(c.desktop, c.width, c.height, c.avoid), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace device
