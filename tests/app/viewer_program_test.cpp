// lumivue-viewer's commands working the whole program on the device: a tap
// on "..." opens the clients dialog, and `listen` takes the connection the
// device makes when the user presses Connect.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "device_layout.h"
#include "res/resource_ids.h"
#include "support/free_port.h"
#include "support/server_process.h"
#include "viewer/scoped_environment.h"
#include "wire_viewer.h"

namespace {

using namespace std::chrono_literals;
using app_test::Centre;
using app_test::ControlRect;
using app_test::Picture;
using app_test::WireViewer;
using test_support::ProgramResult;

// The settled screen, seen through a connection that is closed again: the
// device serves one viewer at a time.
Picture SettledScreen(std::uint16_t port) { return WireViewer::Connect(port).Settled(); }

TEST(ViewerProgramTest, TapOnTheEllipsisButtonChangesTheNextFrame) {
  test_support::ServerProcess server;
  ASSERT_TRUE(server.listening()) << server.output();
  const Picture before = WireViewer::Connect(server.port()).SettledDialog();
  ASSERT_TRUE(app_test::ShowsADialog(before));
  const POINT ellipsis = Centre(ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_EDIT_CLIENTS));
  const ProgramResult tap = test_support::RunProgram(
      test_support::ViewerProgram(),
      {"tap", "127.0.0.1:" + std::to_string(server.port()), std::to_string(ellipsis.x), std::to_string(ellipsis.y)});
  EXPECT_EQ(tap.exitCode, 0) << tap.output;
  const Picture after = SettledScreen(server.port());
  EXPECT_FALSE(app_test::SamePicture(before, after));
  EXPECT_TRUE(app_test::ShowsADialog(after));
}

TEST(ViewerProgramTest, ListenTakesTheConnectionTheDeviceMakesOnConnect) {
  lumivue::client::testing::ScopedEnvironment driver("SDL_VIDEODRIVER", "offscreen");
  test_support::ServerProcess server;
  ASSERT_TRUE(server.listening()) << server.output();
  const std::uint16_t port = test_support::FreeLoopbackPort();
  const std::string where = "127.0.0.1:" + std::to_string(port);
  auto listening = std::async(std::launch::async, [&] {
    return test_support::RunProgram(test_support::ViewerProgram(), {"listen", where, "--frames", "3"}, 60s);
  });
  for (int i = 0; i < 500 && !test_support::PortIsListening(port); ++i) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(test_support::PortIsListening(port));

  {
    WireViewer user = WireViewer::Connect(server.port());
    user.Settled();
    // The chooser's field: its template rectangle includes the dropped list.
    const RECT chooser = ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_CLIENTS);
    user.Tap({chooser.left + 20, chooser.top + 6});
    user.TypeKeys(where);
    user.Settled();
    user.Tap(Centre(ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_CONNECT)));
  }  // Connect stops the listener, which cuts this connection

  const ProgramResult result = listening.get();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("waiting for the device on " + where), std::string::npos) << result.output;
  // The viewer has gone: the device listens again, its dialog shown.
  ASSERT_TRUE(server.waitUntilListening(10s));
  Picture back;
  for (int i = 0; i < 100 && !app_test::ShowsADialog(back = SettledScreen(server.port())); ++i) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(app_test::ShowsADialog(back));
}

}  // namespace
