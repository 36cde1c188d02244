#include "viewer/protocol/absolute_position.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace lumivue::client {
namespace {

// The device turns an absolute position back into a pixel by scaling it
// down: a * length / 65536, rounded down.
int devicePixel(int absolute, int length) { return static_cast<int>(std::int64_t{absolute} * length / 65536); }

TEST(AbsolutePosition, EveryPixelComesBackToItself) {
  for (const int length : {1, 2, 3, 160, 240, 241, 320, 480, 640, 1024, 4096, 32768}) {
    for (int pixel = 0; pixel < length; ++pixel) {
      const int absolute = absoluteAxis(pixel, length);
      ASSERT_LE(absolute, 65535) << pixel << " of " << length;
      ASSERT_EQ(devicePixel(absolute, length), pixel) << pixel << " of " << length;
    }
  }
}

TEST(AbsolutePosition, IncreasesAcrossTheScreen) {
  int previous = -1;
  for (int pixel = 0; pixel < 240; ++pixel) {
    const int absolute = absoluteAxis(pixel, 240);
    EXPECT_GT(absolute, previous) << pixel;
    previous = absolute;
  }
}

TEST(AbsolutePosition, OffTheScreenIsTheNearestEdge) {
  EXPECT_EQ(absoluteAxis(-5, 240), absoluteAxis(0, 240));
  EXPECT_EQ(absoluteAxis(240, 240), absoluteAxis(239, 240));
  EXPECT_EQ(absoluteAxis(100000, 320), absoluteAxis(319, 320));
  EXPECT_EQ(absoluteAxis(3, 0), 0);
}

}  // namespace
}  // namespace lumivue::client
