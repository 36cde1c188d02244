// lumivue-server --display shows its own dialogs on the display it serves, in
// the device window, where the viewer sees and works them; the window leaves
// the display while the device serves a viewer it connected out to, as the
// main dialog leaves the device's screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "device_layout.h"
#include "res/dialog_templates.h"
#include "res/resource_ids.h"
#include "stored_clients.h"
#include "support/server_process.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"
#include "viewer/protocol/error.h"
#include "viewer/protocol/listener.h"
#include "wire_viewer.h"
#include "x_desktop.h"

namespace {

namespace client = lumivue::client;
using namespace std::chrono_literals;
using app_test::ControlRect;
using app_test::XDesktop;
using app_test::XWindowPlace;
using test_support::XvfbServer;

// A device under a sanitizer on a loaded machine takes its time to start.
template <typename Condition>
bool WaitFor(Condition condition) {
  return test_support::WaitFor(condition, 30s);
}

constexpr const char* kDeviceWindowTitle = "LumivueServer device";

class XDisplayWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    std::string error;
    m_display = XvfbServer::start({640, 480, 24, {}}, error);
    ASSERT_TRUE(m_display) << error;
    m_desktop.emplace(m_display->display());
    ASSERT_TRUE(m_desktop->connected());
  }

  // The device window once it shows, or nothing when it never does.
  std::optional<XWindowPlace> ShownDeviceWindow() {
    std::optional<XWindowPlace> place;
    const bool shown = WaitFor([&] {
      place = m_desktop->findWindow(kDeviceWindowTitle);
      return place && place->viewable;
    });
    return shown ? place : std::nullopt;
  }

  // Taps the display through the wire, at a point of the device window, and
  // waits until the window's picture has changed.
  void TapDevice(const std::string& address, const XWindowPlace& window, POINT point, const char* what) {
    const auto before = m_desktop->picture(window.x, window.y, window.width, window.height);
    const auto tap = test_support::RunProgram(
        test_support::ViewerProgram(),
        {"tap", address, std::to_string(window.x + point.x), std::to_string(window.y + point.y)});
    ASSERT_EQ(tap.exitCode, 0) << tap.output;
    EXPECT_TRUE(WaitFor([&] {
      return !app_test::SamePicture(before, m_desktop->picture(window.x, window.y, window.width, window.height));
    })) << what
        << " changed nothing in the device window";
  }

  std::unique_ptr<XvfbServer> m_display;
  std::optional<XDesktop> m_desktop;
};

TEST_F(XDisplayWindowTest, TheDialogShowsOnTheDisplayAndLeavesItWhileAnOutboundViewerIsServed) {
  client::HostPort local;
  local.host = "127.0.0.1";
  local.port = 0;
  client::Listener listener = client::Listener::open(local);
  test_support::TemporaryFolder home;
  const std::string host = "127.0.0.1:" + std::to_string(listener.port());
  ASSERT_TRUE(app_test::StoreClients(home.path(), {{u"Desk", std::u16string(host.begin(), host.end())}}));

  // SDL 2.26 opens D-Bus for a window on a real X display, never frees what
  // it took and unloads the library before the leak check, which then finds
  // blocks it cannot even name. The device's own leaks are checked by the
  // tests that run it without a window.
  test_support::ServerProcess server({"--display", m_display->display()}, home.path(), 0,
                                     {"LSAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(server.listening()) << server.output();
  const std::string address = "127.0.0.1:" + std::to_string(server.port());

  // The device's screen at scale 1, its main dialog on it.
  const std::optional<XWindowPlace> window = ShownDeviceWindow();
  ASSERT_TRUE(window) << server.output();
  EXPECT_EQ(window->width, 240);
  EXPECT_EQ(window->height, 320);
  // Shown without taking the keyboard from whatever the desktop's user types in.
  EXPECT_NE(m_desktop->focusedTitle(), kDeviceWindowTitle);
  ASSERT_TRUE(WaitFor([&] {
    return app_test::ShowsADialog(m_desktop->picture(window->x, window->y, window->width, window->height));
  })) << "no dialog in the device window";

  // Worked through the display: choose the stored viewer and connect to it.
  const RECT chooser = ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_CLIENTS);
  TapDevice(address, *window, {chooser.right - 4, chooser.top + 6}, "the chooser's arrow");
  // The chooser's rectangle is its field and the room for its list; at 96 dpi
  // the field is 20 pixels high, and the list's one row lies just below it.
  TapDevice(address, *window, {chooser.left + 20, chooser.top + 28}, "the dropped list's item");
  const RECT connect = ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_CONNECT);
  const auto tap = test_support::RunProgram(
      test_support::ViewerProgram(), {"tap", address, std::to_string(window->x + (connect.left + connect.right) / 2),
                                      std::to_string(window->y + (connect.top + connect.bottom) / 2)});
  EXPECT_EQ(tap.exitCode, 0) << tap.output;

  std::optional<client::Socket> accepted;
  try {
    accepted.emplace(listener.acceptOne(30s));
  } catch (const client::ClientError& error) {
    FAIL() << error.what() << "\n" << server.output();
  }
  {
    client::Connection outbound(std::move(*accepted));
    // The viewer served is shown the display, without the device window on it.
    const client::ScreenInfo info = outbound.screenInfo();
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_TRUE(WaitFor([&] {
      const auto place = m_desktop->findWindow(kDeviceWindowTitle);
      return place && !place->viewable;
    })) << "the device window stayed on the display";
  }  // the viewer hangs up

  // The device listens again, and the window is back with the dialog.
  ASSERT_TRUE(server.waitUntilListening(20s)) << server.output();
  const std::optional<XWindowPlace> again = ShownDeviceWindow();
  ASSERT_TRUE(again);
  EXPECT_TRUE(WaitFor(
      [&] { return app_test::ShowsADialog(m_desktop->picture(again->x, again->y, again->width, again->height)); }));
  const int exitCode = server.stop();
  EXPECT_EQ(exitCode, 0) << server.output();
}

}  // namespace
