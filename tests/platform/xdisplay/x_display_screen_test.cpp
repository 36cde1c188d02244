// The root window of an Xvfb display, served as a screen: its pixels as
// another client drew them, its changes as the display reported them, and
// the reasons it cannot be opened.
#include "platform/xdisplay/x_display_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/xdisplay/x_painter.h"
#include "support/change_wait_thread.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"

namespace {

using device::Rgb;
using device::XDisplayScreen;
using test_support::WaitFor;
using test_support::XvfbOptions;
using test_support::XvfbServer;
using xdisplay_test::XPainter;

using Box = std::array<int, 4>;  // left, top, right, bottom

std::vector<Box> Boxes(const std::vector<RECT>& areas) {
  std::vector<Box> boxes;
  for (const RECT& r : areas) boxes.push_back({r.left, r.top, r.right, r.bottom});
  return boxes;
}

// Colours a 16-bit display holds exactly, so both depths show them as drawn.
constexpr Rgb kBackground{0x21, 0x41, 0xC6};
constexpr Rgb kRed{0xFF, 0x00, 0x00};
constexpr Rgb kGreen{0x00, 0xFF, 0x00};
constexpr Rgb kGrey{0x84, 0x82, 0x84};

struct Fill {
  int x, y, width, height;
  Rgb color;
};

// Fills that reach every edge of a 96 x 64 display, overlapping.
const std::vector<Fill>& Scene() {
  static const std::vector<Fill> scene = {
      {0, 0, 96, 64, kBackground}, {0, 0, 7, 5, kRed},    {90, 60, 6, 4, kGreen},
      {20, 10, 40, 30, kGrey},     {50, 30, 46, 9, kRed}, {3, 50, 1, 14, kGreen},
  };
  return scene;
}

Rgb SceneColorAt(int x, int y) {
  Rgb color;
  for (const Fill& f : Scene()) {
    if (x >= f.x && x < f.x + f.width && y >= f.y && y < f.y + f.height) color = f.color;
  }
  return color;
}

class XDisplayScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  }

  static std::unique_ptr<XvfbServer> Start(const XvfbOptions& options = {}) {
    std::string error;
    auto server = XvfbServer::start(options, error);
    EXPECT_TRUE(server) << error;
    return server;
  }

  static std::unique_ptr<XDisplayScreen> Open(const XvfbServer& server) {
    std::string error;
    auto screen = XDisplayScreen::open(server.display(), error);
    EXPECT_TRUE(screen) << error;
    return screen;
  }

  // A display of the test's own, the screen on it and a client that draws
  // on it; all null when any of them does not start.
  struct Drawn {
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<XDisplayScreen> screen;
    std::unique_ptr<XPainter> painter;
  };
  static Drawn StartDrawn() {
    Drawn drawn;
    drawn.server = Start();
    if (drawn.server) drawn.screen = Open(*drawn.server);
    if (drawn.screen) drawn.painter = std::make_unique<XPainter>(drawn.server->display());
    if (!drawn.painter || !drawn.painter->connected()) return {};
    return drawn;
  }
};

TEST_F(XDisplayScreenTest, ServesThePixelsAnotherClientDrew) {
  struct Case {
    int depth;
    bool sharedMemory;
    int servedBits;
  };
  for (const Case& c : {Case{24, true, 32}, Case{16, true, 16}, Case{24, false, 32}, Case{16, false, 16}}) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depth << (c.sharedMemory ? ", shared memory" : ", replies"));
    XvfbOptions options;
    options.depth = c.depth;
    if (!c.sharedMemory) options.disabledExtensions = {"MIT-SHM"};
    const auto server = Start(options);
    ASSERT_TRUE(server);
    const auto screen = Open(*server);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->width(), 96);
    EXPECT_EQ(screen->height(), 64);
    EXPECT_EQ(screen->bitsPerPixel(), c.servedBits);
    EXPECT_EQ(screen->sharesMemory(), c.sharedMemory);

    const std::uint64_t before = screen->generation();
    XPainter painter(server->display());
    ASSERT_TRUE(painter.connected());
    for (const Fill& f : Scene()) painter.fill(f.x, f.y, f.width, f.height, f.color);
    painter.sync();
    ASSERT_TRUE(WaitFor([&] { return screen->generation() >= before + Scene().size(); }));

    int wrong = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 96; ++x) wrong += screen->pixel(x, y) == SceneColorAt(x, y) ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0);
    const device::ReadLock lock(*screen);
    if (c.servedBits == 32) {
      EXPECT_EQ(lock.view().row(63)[95 * 4 + 3], 0) << "the byte after red is 0";
    }
  }
}

TEST_F(XDisplayScreenTest, FollowsTheDamageAndFetchesOnlyWhatChanged) {
  const Drawn drawn = StartDrawn();
  ASSERT_TRUE(drawn.painter);
  XDisplayScreen* const screen = drawn.screen.get();
  XPainter& painter = *drawn.painter;
  EXPECT_EQ(screen->pixel(0, 0), Rgb{}) << "the first read fetches the whole screen";
  EXPECT_EQ(screen->imageRequests(), 1U);

  const std::uint64_t start = screen->generation();
  painter.fill(10, 5, 20, 8, kRed);
  painter.sync();
  ASSERT_TRUE(WaitFor([&] { return screen->generation() > start; }));
  EXPECT_EQ(Boxes(screen->changedSince(start)), std::vector<Box>({{10, 5, 30, 13}}));
  EXPECT_EQ(screen->pixel(29, 12), kRed);
  EXPECT_EQ(screen->pixel(30, 12), Rgb{});
  EXPECT_EQ(screen->imageRequests(), 2U) << "one request for the one damaged area";

  // Nothing drawn: no change, and reading costs no request.
  const std::uint64_t idle = screen->generation();
  painter.sync();
  EXPECT_EQ(screen->generation(), idle);
  EXPECT_TRUE(screen->changedSince(idle).empty());
  EXPECT_EQ(screen->pixel(12, 6), kRed);
  EXPECT_EQ(screen->imageRequests(), 2U);
}

// A viewer waits for the next change rather than asking again: the wait ends
// on the display's report of it, without anybody else looking.
TEST_F(XDisplayScreenTest, AWaitForAChangeEndsWhenTheDisplayReportsIt) {
  const Drawn drawn = StartDrawn();
  ASSERT_TRUE(drawn.painter);
  XDisplayScreen* const screen = drawn.screen.get();
  XPainter& painter = *drawn.painter;
  const std::uint64_t before = screen->generation();
  test_support::ChangeWaitThread wait(*screen, before);
  painter.fill(10, 5, 20, 8, kRed);
  painter.sync();
  std::uint64_t count = 0;
  ASSERT_TRUE(wait.endsByItself(count));
  EXPECT_GT(count, before);
  EXPECT_EQ(screen->pixel(10, 5), kRed);
}

TEST_F(XDisplayScreenTest, ManyDamagedAreasAreFetchedAsTheWholeScreen) {
  const Drawn drawn = StartDrawn();
  ASSERT_TRUE(drawn.painter);
  XDisplayScreen* const screen = drawn.screen.get();
  XPainter& painter = *drawn.painter;
  screen->pixel(0, 0);
  const std::uint64_t start = screen->generation();
  const std::uint64_t requests = screen->imageRequests();
  constexpr int kDots = 40;
  for (int i = 0; i < kDots; ++i) painter.fill(2 * i, i, 1, 1, kGreen);
  painter.sync();
  ASSERT_TRUE(WaitFor([&] { return screen->generation() >= start + kDots; }));
  EXPECT_EQ(screen->changedSince(start).size(), static_cast<std::size_t>(kDots));
  for (int i = 0; i < kDots; ++i) EXPECT_EQ(screen->pixel(2 * i, i), kGreen) << i;
  EXPECT_EQ(screen->imageRequests(), requests + 1);
}

TEST_F(XDisplayScreenTest, TheDeviceCannotDrawOnIt) {
  const auto server = Start();
  ASSERT_TRUE(server);
  const auto screen = Open(*server);
  ASSERT_TRUE(screen);
  const std::uint64_t start = screen->generation();
  // Its only surface is that of a screen context, which copies read.
  device::gdi::ScreenDC dc(*screen);
  {
    const device::gdi::SurfaceLock lock(dc.surface(), device::gdi::Access::write);
    EXPECT_EQ(lock.view().topRow, nullptr);
    EXPECT_EQ(lock.view().width, 0);
  }
  EXPECT_EQ(screen->pixel(5, 5), Rgb{});
  EXPECT_EQ(screen->generation(), start);
}

TEST_F(XDisplayScreenTest, ADisplayThatGoesAwayLeavesItsLastPicture) {
  auto server = Start();
  ASSERT_TRUE(server);
  const auto screen = Open(*server);
  ASSERT_TRUE(screen);
  {
    XPainter painter(server->display());
    ASSERT_TRUE(painter.connected());
    painter.fill(0, 0, 96, 64, kGrey);
    painter.sync();
  }
  EXPECT_EQ(screen->pixel(95, 63), kGrey);
  const std::uint64_t last = screen->generation();
  server.reset();
  EXPECT_EQ(screen->pixel(95, 63), kGrey);
  EXPECT_GE(screen->generation(), last);
}

TEST_F(XDisplayScreenTest, OpeningFailsWithAReasonRatherThanWaiting) {
  struct Case {
    const char* name;
    std::optional<XvfbOptions> server;
    std::string display;  // without a server
    std::string reason;
  };
  XvfbOptions noDamage;
  noDamage.disabledExtensions = {"DAMAGE"};
  XvfbOptions colourMapped;
  colourMapped.depth = 8;
  const Case cases[] = {
      {"no server at that number", std::nullopt, ":65123", "cannot open the X display ':65123'"},
      {"not a display name", std::nullopt, "nothing-here", "cannot open the X display 'nothing-here'"},
      {"no damage reports", noDamage, "", "has no DAMAGE extension"},
      {"colour-mapped", colourMapped, "", "colour-mapped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<XvfbServer> server;
    if (c.server) {
      server = Start(*c.server);
      ASSERT_TRUE(server);
    }
    std::string error;
    EXPECT_FALSE(XDisplayScreen::open(server ? server->display() : c.display, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST_F(XDisplayScreenTest, WithoutANameItIsTheDisplayEnvironmentVariable) {
  const auto server = Start();
  ASSERT_TRUE(server);
  const char* previous = std::getenv("DISPLAY");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("DISPLAY", server->display().c_str(), 1);
  std::string error;
  const auto screen = XDisplayScreen::open("", error);
  ASSERT_TRUE(screen) << error;
  EXPECT_EQ(screen->displayName(), server->display());
  ::unsetenv("DISPLAY");
  EXPECT_FALSE(XDisplayScreen::open("", error));
  EXPECT_NE(error.find("$DISPLAY is not set"), std::string::npos) << error;
  if (previous != nullptr) ::setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
