#include "viewer/session/frame_stats.h"

#include <gtest/gtest.h>

namespace lumivue::viewer {
namespace {

using namespace std::chrono_literals;
using Clock = FrameStats::Clock;

TEST(FrameStats, NothingRecorded) {
  FrameStats stats;
  const FrameRate rate = stats.rate(Clock::now());
  EXPECT_EQ(rate.framesPerSecond, 0);
  EXPECT_EQ(rate.bytesPerFrame, 0);
  EXPECT_EQ(rate.compressionRatio, 0);
}

// Ten replies in the last second: one whole 16-bit frame compressed to 20,004
// bytes on the wire, then nine unchanged screens of 4 bytes each. One frame
// was shown; the bytes are over every reply.
TEST(FrameStats, RateOverTheLastSecond) {
  FrameStats stats;
  const Clock::time_point start{};
  stats.record(start, 20004, 153644, true);
  for (int i = 1; i < 10; ++i) stats.record(start + i * 100ms, 4, 153644, false);
  const FrameRate rate = stats.rate(start + 950ms);
  EXPECT_DOUBLE_EQ(rate.framesPerSecond, 1);
  EXPECT_DOUBLE_EQ(rate.bytesPerFrame, (20004 + 9 * 4) / 10.0);
  EXPECT_DOUBLE_EQ(rate.compressionRatio, 10 * 153644 / double(20004 + 9 * 4));
}

TEST(FrameStats, OldRepliesDropOut) {
  FrameStats stats;
  const Clock::time_point start{};
  stats.record(start, 1000, 1000, true);
  stats.record(start + 500ms, 100, 1000, true);
  stats.record(start + 1200ms, 50, 1000, true);
  const FrameRate rate = stats.rate(start + 1300ms);
  EXPECT_DOUBLE_EQ(rate.framesPerSecond, 2);
  EXPECT_DOUBLE_EQ(rate.bytesPerFrame, 75);
  EXPECT_DOUBLE_EQ(rate.compressionRatio, 2000 / 150.0);
  EXPECT_EQ(stats.rate(start + 3s).framesPerSecond, 0);
}

}  // namespace
}  // namespace lumivue::viewer
