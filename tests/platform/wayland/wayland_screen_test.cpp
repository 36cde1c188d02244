// A headless sway's output served as a screen: its pixels as the compositor
// drew them, its changes as it reported them, what an unchanged output costs,
// and the reasons it cannot be opened.
#include "platform/wayland/wayland_screen.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/wayland/bare_compositor.h"
#include "platform/wayland/wayland_painter.h"
#include "support/change_wait_thread.h"
#include "support/headless_sway.h"
#include "support/wait_for.h"

namespace {

using device::Rgb;
using device::WaylandScreen;
using test_support::HeadlessSway;
using test_support::SwayOptions;
using test_support::WaitFor;

using Box = std::array<int, 4>;  // left, top, right, bottom

std::vector<Box> Boxes(const std::vector<RECT>& areas) {
  std::vector<Box> boxes;
  for (const RECT& r : areas) boxes.push_back({r.left, r.top, r.right, r.bottom});
  return boxes;
}

// Every pixel of `target` is in one of `areas`.
bool Covers(const std::vector<RECT>& areas, const RECT& target) {
  for (int y = target.top; y < target.bottom; ++y) {
    for (int x = target.left; x < target.right; ++x) {
      bool in = false;
      for (const RECT& area : areas) in = in || device::contains(area, POINT{x, y});
      if (!in) return false;
    }
  }
  return true;
}

constexpr Rgb kBackground{0x33, 0x66, 0x99};
constexpr Rgb kRepainted{0xC0, 0x20, 0x10};
constexpr Rgb kWindow{0x10, 0x80, 0x40};
constexpr Rgb kRed{0xFF, 0x00, 0x00};

std::string Hex(const Rgb& color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color.red, color.green, color.blue);
  return text;
}

class WaylandScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HeadlessSway::installed()) GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
  }

  // With `background`, sway has swaybg draw it: a program of sway's own,
  // which may draw again at any time. Without, nothing but the test's own
  // window ever draws on the output.
  static std::unique_ptr<HeadlessSway> Start(int width = 160, int height = 120, bool background = true) {
    SwayOptions options;
    options.width = width;
    options.height = height;
    options.background = background ? Hex(kBackground) : "";
    std::string error;
    auto sway = HeadlessSway::start(options, error);
    EXPECT_TRUE(sway) << error;
    return sway;
  }

  static std::unique_ptr<WaylandScreen> Open(const HeadlessSway& sway) {
    std::string error;
    auto screen = WaylandScreen::open(sway.socketPath(), error);
    EXPECT_TRUE(screen) << error;
    return screen;
  }

  // The background is drawn by a program sway starts, and a window when sway
  // next draws: maybe after the first copy.
  static bool Shows(WaylandScreen& screen, const Rgb& color) {
    return WaitFor(
        [&] { return screen.pixel(0, 0) == color && screen.pixel(screen.width() - 1, screen.height() - 1) == color; });
  }

  // Stops the compositor and returns once the screen has seen it go.
  static void StopAndSeeItGo(HeadlessSway& sway, const WaylandScreen& screen) {
    EXPECT_TRUE(sway.stop()) << sway.log();
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(wake, 0);
    EXPECT_TRUE(screen.waitUntilLost(wake));
    ::close(wake);
  }

  // A sway that draws nothing of its own, the screen on it, and a window
  // filling the output with kWindow, shown on the screen.
  struct Quiet {
    std::unique_ptr<HeadlessSway> sway;
    std::unique_ptr<WaylandScreen> screen;
    std::unique_ptr<wayland_test::WaylandPainter> painter;
  };
  static Quiet StartQuiet() {
    Quiet quiet;
    quiet.sway = Start(160, 120, false);
    if (!quiet.sway) return {};
    quiet.screen = Open(*quiet.sway);
    std::string error;
    quiet.painter = wayland_test::WaylandPainter::open(quiet.sway->socketPath(), error);
    EXPECT_TRUE(quiet.painter) << error;
    if (!quiet.screen || !quiet.painter) return {};
    EXPECT_EQ(quiet.painter->width(), 160) << "the one window fills the output";
    EXPECT_EQ(quiet.painter->height(), 120);
    const bool shown = quiet.painter->fill(0, 0, 160, 120, kWindow) && Shows(*quiet.screen, kWindow);
    EXPECT_TRUE(shown);
    return shown ? std::move(quiet) : Quiet{};
  }
};

TEST_F(WaylandScreenTest, ServesTheOutputAtItsSizeInItsColours) {
  const auto sway = Start(160, 120);
  ASSERT_TRUE(sway);
  const auto screen = Open(*sway);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->width(), 160);
  EXPECT_EQ(screen->height(), 120);
  EXPECT_EQ(screen->bitsPerPixel(), 32);
  ASSERT_TRUE(Shows(*screen, kBackground));

  int wrong = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) wrong += screen->pixel(x, y) == kBackground ? 0 : 1;
  }
  EXPECT_EQ(wrong, 0);
  const device::ReadLock lock(*screen);
  const device::gdi::PixelView& view = lock.view();
  EXPECT_EQ(view.width, 160);
  EXPECT_EQ(view.height, 120);
  EXPECT_GE(view.pitch, 160 * 4);
  // Blue, green, red in memory, as screen.h has 32-bit pixels.
  const std::uint8_t* corner = view.row(119) + 159 * 4;
  EXPECT_EQ(corner[0], kBackground.blue);
  EXPECT_EQ(corner[1], kBackground.green);
  EXPECT_EQ(corner[2], kBackground.red);
}

TEST_F(WaylandScreenTest, AWindowsPixelsAreServedAndItsChangeNamed) {
  const Quiet quiet = StartQuiet();
  ASSERT_TRUE(quiet.screen);
  WaylandScreen* const screen = quiet.screen.get();
  wayland_test::WaylandPainter* const painter = quiet.painter.get();

  const std::uint64_t before = screen->generation();
  ASSERT_TRUE(painter->fill(20, 10, 30, 15, kRed));
  ASSERT_TRUE(WaitFor([&] { return screen->pixel(20, 10) == kRed; }));
  struct Probe {
    int x, y;
    Rgb color;
  };
  for (const Probe& p : {Probe{49, 24, kRed}, Probe{35, 17, kRed}, Probe{50, 24, kWindow}, Probe{49, 25, kWindow},
                         Probe{19, 10, kWindow}, Probe{20, 9, kWindow}, Probe{159, 119, kWindow}}) {
    EXPECT_EQ(screen->pixel(p.x, p.y), p.color) << p.x << "," << p.y;
  }
  const device::ReadLock lock(*screen);
  const std::vector<RECT> changed = screen->changedSince(before);
  EXPECT_TRUE(Covers(changed, {20, 10, 50, 25}));
  EXPECT_FALSE(Covers(changed, {0, 0, 160, 120})) << "what the compositor named, not the whole output";
  EXPECT_TRUE(screen->changedSince(screen->generation()).empty());
}

// A viewer waits for the next change rather than asking again: the wait ends
// when the compositor has copied it, without anybody else looking.
TEST_F(WaylandScreenTest, AWaitForAChangeEndsWhenTheOutputChanges) {
  const Quiet quiet = StartQuiet();
  ASSERT_TRUE(quiet.screen);
  const std::uint64_t before = quiet.screen->generation();
  test_support::ChangeWaitThread wait(*quiet.screen, before);
  ASSERT_TRUE(quiet.painter->fill(20, 10, 30, 15, kRed));
  std::uint64_t count = 0;
  ASSERT_TRUE(wait.endsByItself(count));
  EXPECT_GT(count, before);
  EXPECT_EQ(quiet.screen->pixel(20, 10), kRed);
}

// The compositor names the whole output at the first copy with damage of
// all; when that is the first copy, the change after it is named as it is,
// not as a second whole output.
TEST_F(WaylandScreenTest, TheFirstChangeAfterOpeningIsNamedAsItIs) {
  const auto sway = Start(160, 120, false);
  ASSERT_TRUE(sway);
  std::string error;
  const auto painter = wayland_test::WaylandPainter::open(sway->socketPath(), error);
  ASSERT_TRUE(painter) << error;
  ASSERT_TRUE(painter->fill(0, 0, 160, 120, kWindow));
  const auto screen = Open(*sway);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(Shows(*screen, kWindow));
  const std::uint64_t before = screen->generation();
  ASSERT_TRUE(painter->fill(20, 10, 30, 15, kRed));
  ASSERT_TRUE(WaitFor([&] { return screen->pixel(20, 10) == kRed; }));
  const device::ReadLock lock(*screen);
  const std::vector<RECT> changed = screen->changedSince(before);
  EXPECT_TRUE(Covers(changed, {20, 10, 50, 25}));
  EXPECT_FALSE(Covers(changed, {0, 0, 160, 120}));
}

TEST_F(WaylandScreenTest, AnUnchangedOutputCostsNoCopy) {
  const Quiet quiet = StartQuiet();
  ASSERT_TRUE(quiet.screen);
  WaylandScreen& screen = *quiet.screen;
  const std::uint64_t copies = screen.copies();
  const std::uint64_t generation = screen.generation();

  // Everything the frame pipeline asks, again and again, with the compositor
  // given time to answer anything it had.
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(screen.generation(), generation);
    EXPECT_TRUE(screen.changedSince(generation).empty());
    EXPECT_EQ(screen.pixel(i % 160, i % 120), kWindow);
  }
  std::string error;
  ASSERT_TRUE(quiet.sway->command("nop", error)) << error;
  EXPECT_EQ(screen.generation(), generation);
  EXPECT_EQ(screen.copies(), copies);

  // The same calls do take a copy once the output changes.
  ASSERT_TRUE(quiet.painter->fill(0, 0, 160, 120, kRed));
  ASSERT_TRUE(Shows(screen, kRed));
  EXPECT_GT(screen.copies(), copies);
}

TEST_F(WaylandScreenTest, ARepaintIsNamedByWhatChangedSince) {
  const auto sway = Start();
  ASSERT_TRUE(sway);
  const auto screen = Open(*sway);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(Shows(*screen, kBackground));
  const std::uint64_t before = screen->generation();

  std::string error;
  ASSERT_TRUE(sway->command("output HEADLESS-1 bg " + Hex(kRepainted) + " solid_color", error)) << error;
  ASSERT_TRUE(Shows(*screen, kRepainted));
  const device::ReadLock lock(*screen);
  const std::uint64_t now = screen->generation();
  EXPECT_GT(now, before);
  // The whole output was repainted: the areas named cover it.
  EXPECT_TRUE(Covers(screen->changedSince(before), {0, 0, 160, 120}));
  EXPECT_TRUE(screen->changedSince(now).empty());
}

TEST_F(WaylandScreenTest, AnOutputOfANewSizeIsServedAtItAsAWholeChange) {
  const auto sway = Start(160, 120);
  ASSERT_TRUE(sway);
  const auto screen = Open(*sway);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(Shows(*screen, kBackground));
  const std::uint64_t before = screen->generation();

  std::string error;
  ASSERT_TRUE(sway->command("output HEADLESS-1 resolution 200x150", error)) << error;
  ASSERT_TRUE(WaitFor([&] {
    screen->generation();
    return screen->width() == 200;
  }));
  EXPECT_EQ(screen->height(), 150);
  EXPECT_EQ(Boxes(screen->changedSince(before)), std::vector<Box>({{0, 0, 200, 150}}));
  ASSERT_TRUE(Shows(*screen, kBackground));
  const device::ReadLock lock(*screen);
  EXPECT_EQ(lock.view().width, 200);
  EXPECT_EQ(lock.view().height, 150);
}

TEST_F(WaylandScreenTest, TheDeviceCannotDrawOnIt) {
  const Quiet quiet = StartQuiet();
  ASSERT_TRUE(quiet.screen);
  WaylandScreen& screen = *quiet.screen;
  const std::uint64_t start = screen.generation();
  // Its only surface is that of a screen context, which copies read.
  device::gdi::ScreenDC dc(screen);
  {
    const device::gdi::SurfaceLock lock(dc.surface(), device::gdi::Access::write);
    EXPECT_EQ(lock.view().topRow, nullptr);
    EXPECT_EQ(lock.view().width, 0);
  }
  EXPECT_EQ(screen.pixel(5, 5), kWindow);
  EXPECT_EQ(screen.generation(), start);
}

TEST_F(WaylandScreenTest, ACompositorThatGoesAwayLeavesItsLastPicture) {
  auto sway = Start();
  ASSERT_TRUE(sway);
  const auto screen = Open(*sway);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(Shows(*screen, kBackground));
  StopAndSeeItGo(*sway, *screen);
  // What came before the end is taken; then nothing changes any more.
  const std::uint64_t last = screen->generation();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(screen->pixel(159, 119), kBackground);
    EXPECT_EQ(screen->generation(), last);
  }
  EXPECT_TRUE(screen->changedSince(last).empty());
}

// Until a compositor is back at the socket, reconnecting fails with the
// reason opening would give; once one is, its output is served at its size,
// counted as a change of the whole of it, and its changes are waited for.
TEST_F(WaylandScreenTest, ACompositorStartedAgainOnTheSameSocketIsServedAtItsSize) {
  auto sway = Start(160, 120);
  ASSERT_TRUE(sway);
  const std::string socket = sway->socketPath();
  const auto screen = Open(*sway);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(Shows(*screen, kBackground));
  StopAndSeeItGo(*sway, *screen);
  const std::uint64_t lost = screen->generation();

  std::string error;
  EXPECT_FALSE(screen->reconnect(error));
  EXPECT_EQ(error, "cannot connect to the Wayland compositor at " + socket +
                       " (no such socket, or it refused the connection)");
  EXPECT_EQ(screen->pixel(159, 119), kBackground);
  EXPECT_EQ(screen->generation(), lost);

  // Nothing draws on the new output but sway itself, once: the change
  // counted is the reconnection's alone.
  ASSERT_TRUE(sway->restart({200, 150, ""}, error)) << error;
  ASSERT_EQ(sway->socketPath(), socket) << "the compositor started again took another socket";
  ASSERT_TRUE(screen->reconnect(error)) << error;
  EXPECT_EQ(screen->socketName(), socket);
  EXPECT_EQ(screen->width(), 200);
  EXPECT_EQ(screen->height(), 150);
  EXPECT_EQ(Boxes(screen->changedSince(lost)), std::vector<Box>({{0, 0, 200, 150}}));
  {
    const device::ReadLock lock(*screen);
    EXPECT_EQ(lock.view().width, 200);
    EXPECT_EQ(lock.view().height, 150);
  }
  // The pixels are those a screen opened on it now serves.
  const auto fresh = Open(*sway);
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh->pixel(199, 149), kBackground);
  for (const POINT p : {POINT{0, 0}, POINT{100, 75}, POINT{199, 149}}) {
    EXPECT_EQ(screen->pixel(p.x, p.y), fresh->pixel(p.x, p.y)) << p.x << "," << p.y;
  }

  // A viewer's wait for a change watches the new compositor.
  const std::uint64_t back = screen->generation();
  test_support::ChangeWaitThread wait(*screen, back);
  ASSERT_TRUE(sway->command("output HEADLESS-1 bg " + Hex(kRed) + " solid_color", error)) << error;
  std::uint64_t count = 0;
  ASSERT_TRUE(wait.endsByItself(count));
  EXPECT_GT(count, back);
  EXPECT_TRUE(Shows(*screen, kRed));
}

TEST_F(WaylandScreenTest, WaitingForTheLossEndsWhenWoken) {
  const auto sway = Start();
  ASSERT_TRUE(sway);
  const auto screen = Open(*sway);
  ASSERT_TRUE(screen);
  const int wake = ::eventfd(1, EFD_CLOEXEC);
  ASSERT_GE(wake, 0);
  EXPECT_FALSE(screen->waitUntilLost(wake));
  ::close(wake);
}

// An environment variable set for a test's span, and put back after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : m_name(name) {
    const char* before = std::getenv(name);
    m_had = before != nullptr;
    if (m_had) m_before = before;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (m_had) {
      ::setenv(m_name, m_before.c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* m_name;
  bool m_had = false;
  std::string m_before;
};

// As libwayland names sockets: a bare name in $XDG_RUNTIME_DIR, given or
// taken from $WAYLAND_DISPLAY.
TEST_F(WaylandScreenTest, ASocketNameIsLookedForInTheRuntimeFolder) {
  const auto sway = Start();
  ASSERT_TRUE(sway);
  const ScopedVariable runtime("XDG_RUNTIME_DIR", sway->runtimeDir());
  const ScopedVariable display("WAYLAND_DISPLAY", sway->socketName());
  for (const std::string& given : {sway->socketName(), std::string()}) {
    SCOPED_TRACE("given '" + given + "'");
    std::string error;
    const auto screen = WaylandScreen::open(given, error);
    ASSERT_TRUE(screen) << error;
    EXPECT_EQ(screen->socketName(), sway->socketName());
    EXPECT_TRUE(Shows(*screen, kBackground));
  }
}

// Each reason is one line that names the compositor; none waits past the
// bound of a compositor that answers.
TEST(WaylandScreenOpenTest, ACompositorThatCannotBeServedIsRefusedWithOneLine) {
  const wayland_test::BareCompositor bare;
  ASSERT_FALSE(bare.socketPath().empty());
  struct Case {
    std::string socket;
    std::string reason;
  };
  const std::string missing = bare.socketPath() + "-none";
  for (const Case& c : {
           Case{missing, "cannot connect to the Wayland compositor at " + missing +
                             " (no such socket, or it refused the connection)"},
           Case{bare.socketPath(), "the Wayland compositor at " + bare.socketPath() +
                                       " has no wlr-screencopy: it cannot be served (sway, Hyprland, river and "
                                       "labwc have it)"},
       }) {
    SCOPED_TRACE(c.socket);
    std::string error;
    EXPECT_EQ(WaylandScreen::open(c.socket, error), nullptr);
    EXPECT_EQ(error, c.reason);
  }
}

TEST(WaylandConnectionTest, NoSocketNamedAndNoneInTheEnvironmentIsRefused) {
  const ScopedVariable display("WAYLAND_DISPLAY", "");
  std::string error;
  EXPECT_EQ(WaylandScreen::open("", error), nullptr);
  EXPECT_EQ(error, "no Wayland compositor named, and $WAYLAND_DISPLAY is not set");
}

}  // namespace
