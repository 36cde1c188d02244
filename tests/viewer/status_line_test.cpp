#include "viewer/session/status_line.h"

#include <gtest/gtest.h>

namespace lumivue::viewer {
namespace {

TEST(StatusLine, DepthDescriptions) {
  struct Case {
    int bits;
    int outputBits;
    const char* text;
  };
  for (const Case c :
       {Case{16, 0, "16 bits"}, Case{32, 0, "32 bits"}, Case{24, 24, "24 bits"}, Case{24, -24, "24 bits"},
        Case{24, 2, "24 bits reduced to 2"}, Case{24, -8, "24 bits reduced to 8"}, Case{8, 0, "8 bits"},
        Case{8, -1, "8 bits grey"}, Case{1, -1, "1 bit grey"}, Case{16, -1, "16 bits"}}) {
    client::FrameRequest depth;
    depth.nBitCount = c.bits;
    depth.nOutputBits = c.outputBits;
    EXPECT_EQ(describeDepth(depth), c.text) << c.bits << "/" << c.outputBits;
  }
}

TEST(StatusLine, ShowsRateSizeAndRatio) {
  StatusFacts facts;
  facts.device = "127.0.0.1:1024";
  facts.width = 240;
  facts.height = 320;
  facts.rate = {29.54, 1536, 38.04, {}};
  EXPECT_EQ(statusLine(facts), "127.0.0.1:1024 - 240x320, 16 bits - 29.5 fps, 1.5 KiB/frame, 38.0:1");
  facts.rate = {2, 600, 256, {}};
  EXPECT_EQ(statusLine(facts), "127.0.0.1:1024 - 240x320, 16 bits - 2.0 fps, 600 B/frame, 256.0:1");
  facts.rate = {};
  EXPECT_EQ(statusLine(facts), "127.0.0.1:1024 - 240x320, 16 bits - 0.0 fps, 0 B/frame");
  // The round trip, once known: tenths below 10 ms.
  facts.rate = {0, 4, 2048, 0.24};
  EXPECT_EQ(statusLine(facts), "127.0.0.1:1024 - 240x320, 16 bits - 0.0 fps, 4 B/frame, 2048.0:1, round trip 0.2 ms");
  facts.rate.roundTripMs = 101.6;
  EXPECT_EQ(statusLine(facts), "127.0.0.1:1024 - 240x320, 16 bits - 0.0 fps, 4 B/frame, 2048.0:1, round trip 102 ms");
}

// A handheld's screen at scale 1 makes a narrow window: its title bar shows
// the device and the frame rate, and the whole line once there is room.
TEST(StatusLine, TitleFitsTheWindow) {
  StatusFacts facts;
  facts.device = "192.168.0.7";
  facts.width = 240;
  facts.height = 320;
  facts.rate = {29.54, 1536, 38.04, {}};
  const std::string whole = "192.168.0.7 - 240x320, 16 bits - 29.5 fps, 1.5 KiB/frame, 38.0:1";
  ASSERT_EQ(statusLine(facts), whole);
  struct Case {
    int windowWidth;
    std::string title;
  };
  const Case cases[] = {
      {0, "192.168.0.7 - 30 fps"},
      {240, "192.168.0.7 - 30 fps"},  // scale 1
      {480, "192.168.0.7 - 30 fps"},  // scale 2
      {720, whole},                   // scale 3
      {16384, whole},
  };
  for (const Case& c : cases) EXPECT_EQ(titleLine(facts, c.windowWidth), c.title) << c.windowWidth;
}

}  // namespace
}  // namespace lumivue::viewer
