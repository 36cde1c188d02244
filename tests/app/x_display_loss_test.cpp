// A device serving an X display outlives it: when the display goes away the
// device says so, keeps listening and serving the display's last picture,
// and serves the display again once it is back on the same number, at
// whatever size it then has. So with the device window on that display as
// without it; the window goes with its display and comes back with it.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/server_process.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"
#include "viewer/protocol/connection.h"
#include "viewer/protocol/error.h"
#include "viewer/protocol/frame_decoder.h"
#include "viewer/protocol/frame_request.h"
#include "x_desktop.h"

namespace {

namespace client = lumivue::client;
using namespace std::chrono_literals;
using test_support::XvfbServer;

// Generous: the device tries again at most every 4 s, and a device under a
// sanitizer on a loaded machine takes its time.
constexpr std::chrono::seconds kBound{60};

struct LossCase {
  const char* name;
  std::vector<std::string> extraArguments;
  bool window;  // the device window is on the display
};

// Named in test listings by its name alone, so that a test's name stays the
// same from one build to the next.
void PrintTo(const LossCase& loss, std::ostream* out) { *out << loss.name; }

class XDisplayLossTest : public ::testing::TestWithParam<LossCase> {};

client::Connection ConnectTo(std::uint16_t port) {
  client::HostPort target;
  target.host = "127.0.0.1";
  target.port = port;
  return client::Connection::open(target);
}

client::RgbaImage Frame(client::Connection& connection) {
  client::FrameRequest request;
  request.nBitCount = 16;
  return client::decodeFrame(connection.requestFrame(request));
}

TEST_P(XDisplayLossTest, TheDeviceServesTheLastPictureThenTheDisplayStartedAgainAtItsNewSize) {
  if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  std::string error;
  // Started again on the same number below, which no other test may take meanwhile.
  std::unique_ptr<XvfbServer> display = XvfbServer::startApart({320, 240, 24, {}, {}}, error);
  ASSERT_TRUE(display) << error;
  const std::string name = display->display();

  std::vector<std::string> arguments = {"--display", name};
  arguments.insert(arguments.end(), GetParam().extraArguments.begin(), GetParam().extraArguments.end());
  // SDL 2.26 opens D-Bus for a window on a real X display and never frees
  // what it took (see XDisplayWindowTest): only that is let pass, so that
  // the window's closing and opening again is still checked for leaks.
  test_support::TemporaryFolder suppressions;
  const std::string dbusLeak = suppressions.path() + "/sdl-dbus.supp";
  std::ofstream(dbusLeak) << "leak:libdbus-1.so\n";
  test_support::ServerProcess server(arguments, {}, 0, {"LSAN_OPTIONS=suppressions=" + dbusLeak});
  ASSERT_TRUE(server.listening()) << server.output();
  client::Connection viewer = ConnectTo(server.port());
  ASSERT_EQ(viewer.screenInfo().width, 320);
  const client::RgbaImage before = Frame(viewer);
  ASSERT_EQ(before.width, 320);

  display.reset();  // the X server ends
  ASSERT_TRUE(server.waitForOutput("the X display " + name + " went away", kBound)) << server.output();
  if (GetParam().window) {
    EXPECT_TRUE(server.waitForOutput("device window: lost the X display " + name, kBound)) << server.output();
  }
  // Still there, still answering on the same connection, with the last picture.
  EXPECT_EQ(::kill(server.pid(), 0), 0) << server.output();
  const client::ScreenInfo lost = viewer.screenInfo();
  EXPECT_EQ(lost.width, 320);
  EXPECT_EQ(lost.height, 240);
  const client::RgbaImage last = Frame(viewer);
  EXPECT_EQ(last.width, before.width);
  EXPECT_EQ(last.pixels, before.pixels);

  display = XvfbServer::start({400, 300, 24, {}, name}, error);
  ASSERT_TRUE(display) << error;
  client::ScreenInfo back;
  EXPECT_TRUE(test_support::WaitFor(
      [&] {
        back = viewer.screenInfo();
        return back.width == 400 && back.height == 300;
      },
      kBound))
      << "\"A\" still says " << back.width << "x" << back.height << "\n"
      << server.output();
  const client::RgbaImage again = Frame(viewer);
  EXPECT_EQ(again.width, 400);
  EXPECT_EQ(again.height, 300);
  EXPECT_TRUE(server.waitForOutput("the X display " + name + " is back: 400x300", kBound)) << server.output();
  if (GetParam().window) {
    EXPECT_TRUE(server.waitForOutput("device window: open again on the X display " + name, kBound)) << server.output();
    app_test::XDesktop desktop(name);
    ASSERT_TRUE(desktop.connected());
    std::optional<app_test::XWindowPlace> window;
    EXPECT_TRUE(test_support::WaitFor(
        [&] {
          window = desktop.findWindow("LumivueServer device");
          return window && window->viewable;
        },
        kBound))
        << "the device window is not shown on the display started again\n"
        << server.output();
  }
  EXPECT_EQ(server.stop(30s), 0) << server.output();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheDeviceWindow, XDisplayLossTest,
                         ::testing::Values(LossCase{"NoWindow", {"--no-window"}, false},
                                           LossCase{"DeviceWindow", {}, true}),
                         [](const ::testing::TestParamInfo<LossCase>& param) { return std::string(param.param.name); });

}  // namespace
