// A device serving a Wayland compositor outlives it: when the compositor
// goes away the device says so, keeps listening and serving its last
// picture, and serves the compositor started again at the same socket, at
// whatever size it then has.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/headless_sway.h"
#include "support/server_process.h"
#include "support/wait_for.h"
#include "viewer/protocol/connection.h"
#include "viewer/protocol/frame_decoder.h"
#include "viewer/protocol/frame_request.h"

namespace {

namespace client = lumivue::client;
using namespace std::chrono_literals;
using test_support::HeadlessSway;
using test_support::WaitFor;

// Generous: the device tries again at most every 4 s, and a device under a
// sanitizer on a loaded machine takes its time.
constexpr std::chrono::seconds kBound{60};

using Rgb = std::array<std::uint8_t, 3>;
constexpr Rgb kFirst{0x20, 0x30, 0x40};
constexpr Rgb kAgain{0xC0, 0x20, 0x10};

std::string Hex(const Rgb& color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color[0], color[1], color[2]);
  return text;
}

client::RgbaImage Frame(client::Connection& connection) {
  client::FrameRequest request;
  request.nBitCount = 32;
  return client::decodeFrame(connection.requestFrame(request));
}

// The background at two corners a frame: the cursor of the device's virtual
// pointer may be over the others.
bool ShowsBackground(const client::RgbaImage& frame, const Rgb& color) {
  if (frame.width == 0 || frame.height == 0) return false;
  for (const std::uint8_t* pixel : {frame.at(frame.width - 1, 0), frame.at(frame.width - 1, frame.height - 1)}) {
    if (Rgb{pixel[0], pixel[1], pixel[2]} != color) return false;
  }
  return true;
}

TEST(WaylandLossTest, TheDeviceServesTheLastPictureThenTheCompositorStartedAgainAtItsNewSize) {
  if (!HeadlessSway::installed()) GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
  std::string error;
  std::unique_ptr<HeadlessSway> sway = HeadlessSway::start({320, 240, Hex(kFirst)}, error);
  ASSERT_TRUE(sway) << error;
  const std::string socket = sway->socketPath();

  test_support::ServerProcess server({"--wayland", socket});
  ASSERT_TRUE(server.listening()) << server.output();
  client::Connection viewer = client::Connection::open({"127.0.0.1", server.port()});
  ASSERT_EQ(viewer.screenInfo().width, 320);
  client::RgbaImage before;
  ASSERT_TRUE(WaitFor([&] { return ShowsBackground(before = Frame(viewer), kFirst); }, kBound));

  ASSERT_TRUE(sway->stop()) << sway->log();
  ASSERT_TRUE(server.waitForOutput(
      "the Wayland compositor at " + socket + " went away; serving its last picture and connecting to it again",
      kBound))
      << server.output();
  // Still there, still answering on the same connection, with the last picture.
  EXPECT_EQ(::kill(server.pid(), 0), 0) << server.output();
  const client::ScreenInfo lost = viewer.screenInfo();
  EXPECT_EQ(lost.width, 320);
  EXPECT_EQ(lost.height, 240);
  // The compositor may still have drawn the cursor after `before`: what is
  // served now is its last picture, and stays.
  const client::RgbaImage last = Frame(viewer);
  EXPECT_EQ(last.width, before.width);
  EXPECT_TRUE(ShowsBackground(last, kFirst));
  EXPECT_EQ(Frame(viewer).pixels, last.pixels);

  ASSERT_TRUE(sway->restart({400, 300, Hex(kAgain)}, error)) << error;
  ASSERT_EQ(sway->socketPath(), socket) << "the compositor started again took another socket";
  client::ScreenInfo back;
  EXPECT_TRUE(WaitFor(
      [&] {
        back = viewer.screenInfo();
        return back.width == 400 && back.height == 300;
      },
      kBound))
      << "\"A\" still says " << back.width << "x" << back.height << "\n"
      << server.output();
  client::RgbaImage again;
  EXPECT_TRUE(WaitFor([&] { return ShowsBackground(again = Frame(viewer), kAgain); }, kBound)) << server.output();
  EXPECT_EQ(again.width, 400);
  EXPECT_EQ(again.height, 300);
  EXPECT_TRUE(server.waitForOutput("the Wayland compositor at " + socket + " is back: 400x300x32", kBound))
      << server.output();
  EXPECT_EQ(server.stop(30s), 0) << server.output();
}

}  // namespace
