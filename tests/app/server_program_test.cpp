// lumivue-server as a process of its own, worked only through the wire as
// a viewer would: the three dialogs, an entry added with keys and the
// character events, connecting out to a listening viewer and back, and the
// single-instance rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "device_layout.h"
#include "res/dialog_templates.h"
#include "res/resource_ids.h"
#include "stored_clients.h"
#include "support/free_port.h"
#include "support/server_process.h"
#include "viewer/protocol/error.h"
#include "viewer/protocol/listener.h"
#include "wire_viewer.h"

namespace {

namespace client = lumivue::client;
using namespace std::chrono_literals;
using app_test::CaptionOk;
using app_test::Centre;
using app_test::ControlRect;
using app_test::Picture;
using app_test::WireViewer;

constexpr std::uint8_t kVkReturn = 0x0D;
constexpr std::uint8_t kVkDown = 0x28;

// Taps and waits until the screen has changed and settled.
Picture TapAndSettle(WireViewer& viewer, POINT p, const Picture& before, const char* what) {
  viewer.Tap(p);
  Picture after = viewer.Settled();
  EXPECT_FALSE(app_test::SamePicture(before, after)) << what << " changed nothing on the screen";
  return after;
}

TEST(ServerProgramTest, AViewerAddsAnEntryAndConnectsToItThenTheDeviceListensAgain) {
  test_support::ServerProcess server;
  ASSERT_TRUE(server.listening()) << server.output();

  // The viewer that will listen for the device, on a port of its own.
  client::HostPort local;
  local.host = "127.0.0.1";
  local.port = 0;
  client::Listener listener = client::Listener::open(local);
  const std::string host = "127.0.0.1:" + std::to_string(listener.port());

  {
    WireViewer viewer = WireViewer::Connect(server.port());
    Picture screen = viewer.SettledDialog();
    ASSERT_TRUE(app_test::ShowsADialog(screen));

    screen = TapAndSettle(viewer, Centre(ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_EDIT_CLIENTS)), screen, "\"...\"");
    screen = TapAndSettle(viewer, Centre(ControlRect(IDD_CLIENTS, IDC_CLIENTS_ADD)), screen, "\"Add..\"");
    // The entry dialog opens with the focus in Name.
    viewer.TypeKeys("Desk");
    viewer.TypeCharacter(u'\u00E9');
    screen = viewer.Settled();
    screen = TapAndSettle(viewer, Centre(ControlRect(IDD_CLIENT, IDC_CLIENT_HOST)), screen, "the Host field");
    viewer.TypeKeys(host);
    screen = viewer.Settled();
    screen = TapAndSettle(viewer, CaptionOk(), screen, "ok of the entry dialog");
    screen = TapAndSettle(viewer, CaptionOk(), screen, "ok of the clients dialog");

    // Choose the entry: drop the list down and take its one item.
    const RECT chooser = ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_CLIENTS);
    screen = TapAndSettle(viewer, {chooser.right - 4, chooser.top + 6}, screen, "the chooser's arrow");
    viewer.Key(kVkDown);
    viewer.Key(kVkReturn);
    screen = viewer.Settled();

    // Connect: the device stops listening (cutting this viewer off) and
    // connects to the listening viewer.
    viewer.Tap(Centre(ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_CONNECT)));
  }

  {
    client::Connection outbound(listener.acceptOne(20s));
    const client::ScreenInfo info = outbound.screenInfo();
    EXPECT_EQ(info.width, 240);
    EXPECT_EQ(info.height, 320);
    EXPECT_EQ(info.bitsPerPixel, 16);
    WireViewer served(std::move(outbound));
    // The dialog hides once the connection stands.
    EXPECT_FALSE(app_test::ShowsADialog(served.Settled()));
    served.Tap({120, 160});  // input is carried out too: the reply is the protocol's
    EXPECT_THROW(WireViewer::Connect(server.port()), client::ClientError) << "the listener is stopped meanwhile";
  }  // the viewer hangs up

  // The listener comes back and the dialog with it.
  ASSERT_TRUE(server.waitUntilListening(10s));
  {
    WireViewer again = WireViewer::Connect(server.port());
    EXPECT_TRUE(app_test::ShowsADialog(again.SettledDialog()));
  }
  EXPECT_EQ(server.stop(), 0);

  // The entry reached the registry as typed.
  const auto stored = app_test::StoredClients(server.home());
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ(stored->front().name, u"Desk\u00E9");
  EXPECT_EQ(stored->front().host, std::u16string(host.begin(), host.end()));
}

TEST(ServerProgramTest, ASecondStartOnTheSameDeviceBringsTheFirstForwardAndEnds) {
  // Another build of the program (here a copy of it in another folder) is
  // the same program to the device.
  test_support::TemporaryFolder elsewhere;
  const std::string copy = elsewhere.path() + "/lumivue-server";
  ASSERT_TRUE(std::filesystem::copy_file(test_support::ServerProgram(), copy));
  for (const std::string& secondProgram : {test_support::ServerProgram(), copy}) {
    SCOPED_TRACE(secondProgram);
    test_support::ServerProcess first;
    ASSERT_TRUE(first.listening()) << first.output();
    const std::uint16_t secondPort = test_support::FreeLoopbackPort();
    const test_support::ProgramResult second = test_support::RunProgram(
        secondProgram, {"--port", std::to_string(secondPort), "--home", first.home(), "--loopback-only"}, 30s);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(
        second.output.find("already running on this device (listening on port " + std::to_string(first.port()) + ")"),
        std::string::npos)
        << second.output;
    EXPECT_FALSE(test_support::PortIsListening(secondPort));
    // The first one heard it and goes on serving.
    EXPECT_TRUE(first.waitForOutput("coming forward")) << first.output();
    WireViewer viewer = WireViewer::Connect(first.port());
    EXPECT_TRUE(app_test::ShowsADialog(viewer.SettledDialog()));
  }
}

// A mistaken value gets one line that names it and says why, not the whole
// list of options, which --help gives.
TEST(ServerProgramTest, ABadValueGetsOneLineAndHelpListsTheOptions) {
  struct Case {
    std::vector<std::string> arguments;
    const char* said;
  };
  const Case cases[] = {
      {{"--screen", "9000x100x16"}, "bad --screen value '9000x100x16' (each side 1 to 8192 pixels"},
      {{"--screen", "240x320x12"}, "bad --screen value '240x320x12' (bits per pixel 8, 16, 24 or 32)"},
      {{"--port", "70000"}, "bad --port value '70000' (1 to 65535)"},
      {{"--colour"}, "unknown option '--colour'"},
  };
  for (const Case& c : cases) {
    const test_support::ProgramResult result = test_support::RunProgram(test_support::ServerProgram(), c.arguments);
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.standardError.find(c.said), std::string::npos) << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 2) << result.output;
  }
  const test_support::ProgramResult help = test_support::RunProgram(test_support::ServerProgram(), {"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.output;
  EXPECT_NE(help.standardOutput.find("--screen WxHxBPP"), std::string::npos) << help.output;
  EXPECT_NE(help.standardOutput.find("--help"), std::string::npos) << help.output;
}

TEST(ServerProgramTest, AnotherDeviceHomeIsAnotherDevice) {
  test_support::ServerProcess first;
  test_support::ServerProcess second;
  EXPECT_TRUE(first.listening()) << first.output();
  EXPECT_TRUE(second.listening()) << second.output();
}

}  // namespace
