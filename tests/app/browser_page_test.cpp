// The page of `lumivue-viewer web` in headless Chromium against the running
// program: the canvas shows the device's dialog as the desktop viewer's
// snapshot does, pixel for pixel; a click on "..." opens the clients dialog,
// and text typed in the browser (keys and characters off the US keyboard,
// mixed, and keys of German and French layouts) arrives in the device's
// field in order; a lost connection comes back; a page whose bridge was
// started again (a new token) says to open the new address; a second tab
// says it waits while the first is served, and is served once it has gone;
// a view-only page offers no typing and sends no input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "browser_tools.h"
#include "device_layout.h"
#include "res/resource_ids.h"
#include "stored_clients.h"
#include "support/server_process.h"
#include "wire_viewer.h"

namespace {

using namespace std::chrono_literals;
using app_test::CaptionOk;
using app_test::Centre;
using app_test::ControlRect;
using test_support::ProgramResult;

std::string click(POINT p) { return "click:" + std::to_string(p.x) + "," + std::to_string(p.y); }

class BrowserPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = app_test::BrowserMissing()) {
      // A developer without the browser or the registry may skip; CI must not
      // pass without the test.
      if (std::getenv("CI") != nullptr) FAIL() << *why;
      GTEST_SKIP() << *why;
    }
  }
};

TEST_F(BrowserPageTest, ShowsTheDialogOpensTheClientsAndTypesInOrder) {
  test_support::ServerProcess server;
  ASSERT_TRUE(server.listening()) << server.output();
  // The device listens before it first paints its dialog.
  ASSERT_TRUE(app_test::ShowsADialog(app_test::WireViewer::Connect(server.port()).SettledDialog()));

  // What the device shows, as the desktop viewer reads it at the page's first
  // depth. The state line names the connected viewer once the device has
  // seen it, which a connection's first frame may come before.
  const test_support::TemporaryFolder folder;
  const std::string snapshot = folder.path() + "/dialog.png";
  const ProgramResult taken = test_support::RunProgram(
      test_support::ViewerProgram(),
      {"snapshot", "127.0.0.1:" + std::to_string(server.port()), "--bits", "16", "--out", snapshot});
  ASSERT_EQ(taken.exitCode, 0) << taken.output;
  const RECT state = ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_STATE);
  const std::string stateLine = std::to_string(state.left) + "," + std::to_string(state.top) + "," +
                                std::to_string(state.right - state.left) + "," +
                                std::to_string(state.bottom - state.top);

  const std::vector<std::string> steps = {
      "same-as:" + snapshot + ":" + stateLine,
      click(Centre(ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_EDIT_CLIENTS))),
      "changed",
      "dialog",
      click(Centre(ControlRect(IDD_CLIENTS, IDC_CLIENTS_ADD))),
      "changed",
      // The entry dialog opens with the focus in Name.
      "type:web zo\xC3\xAB 42",
      "press:Shift+KeyA",
      "type:\xC3\xA9t\xC3\xA9",
      // Other layouts type what their keys show, the held Shift not kept:
      // German Shift+0 and Shift+7, French Shift+& and é.
      "layout-key:= Digit0 shift",
      "layout-key:/ Digit7 shift",
      "layout-key:1 Digit1 shift",
      "layout-key:\xC3\xA9 Digit2",
      click(Centre(ControlRect(IDD_CLIENT, IDC_CLIENT_HOST))),
      "type:127.0.0.1",
      "press:Shift+Semicolon",
      "type:9",
      click(CaptionOk()),  // the entry dialog
      "changed",
      click(CaptionOk()),  // the clients dialog: the list is saved
      "changed",
      "dialog",
      // A lost connection comes back, and the device is worked through the new one.
      "reconnect",
      click(Centre(ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_EDIT_CLIENTS))),
      "changed",
      click(CaptionOk()),
      "changed",
      // A bridge started again refuses the old address, and the page says to open the new one.
      "bridge-restarted",
      "dialog",
      // A second tab waits its turn, and shows the device once the first has gone.
      "second-tab",
      "dialog",
      // Started view-only, the bridge serves a page that sends no input.
      "view-only",
      "dialog",
  };
  std::vector<std::string> arguments = {LUMIVUE_DRIVE_PAGE, app_test::BrowserTools().string(),
                                        test_support::ViewerProgram(), std::to_string(server.port()), LUMIVUE_CHROMIUM};
  arguments.insert(arguments.end(), steps.begin(), steps.end());
  const ProgramResult driven = test_support::RunProgram(LUMIVUE_NODE, arguments, 240s);
  ASSERT_EQ(driven.exitCode, 0) << driven.output;
  EXPECT_EQ(server.stop(), 0);

  const auto stored = app_test::StoredClients(server.home());
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ(stored->front().name, u"web zo\u00EB 42A\u00E9t\u00E9=/1\u00E9");
  EXPECT_EQ(stored->front().host, u"127.0.0.1:9");
}

}  // namespace
