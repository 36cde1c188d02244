// The main dialog with its real workers: the state line, the Connect
// button's rules, switching to the outbound road and back, and targets that
// are refused before the listener is touched.
#include <atomic>
#include <optional>
#include <string>

#include "client/error.h"
#include "clients/client_entry.h"
#include "clients/client_store.h"
#include "main_dialog_driver.h"
#include "net/worker_state.h"
#include "platform/afx/afx_ptr_list.h"
#include "platform/controls/control_messages.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/thread.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "res/resource_ids.h"
#include "support/free_port.h"
#include "support/listening_viewer.h"
#include "wire_viewer.h"

namespace {

using namespace std::chrono_literals;
using app_test::Driver;
using app_test::MainDialogTest;

constexpr std::u16string_view kWaiting = u"Waiting for connection...";

class ServerDlgTest : public MainDialogTest {};

bool StateIs(const Driver& d, std::u16string_view text) { return d.Text(IDC_SERVER_STATE) == text; }

TEST_F(ServerDlgTest, StartsListeningWithTheAddressesShownAndConnectDisabled) {
  const std::intptr_t result = Run([](Driver& d) {
    d.WaitUntil("the listener reports", [&] { return StateIs(d, kWaiting); });
    EXPECT_FALSE(d.Enabled(IDC_SERVER_CONNECT));
    EXPECT_NE(d.Text(IDC_SERVER_ADDRESSES).find(u"127.0.0.1\r\n"), std::u16string::npos);
    EXPECT_NE(device::sendMessage(d.dialog(), WM_GETICON, ICON_BIG, 0), 0);
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(ServerDlgTest, ConnectIsEnabledWhileTheChooserHoldsATextOrASelection) {
  Run([](Driver& d) {
    d.WaitUntil("the listener reports", [&] { return StateIs(d, kWaiting); });
    d.TapControl(IDC_SERVER_CLIENTS);
    d.Type("v");
    d.WaitUntil("a typed text enables Connect", [&] { return d.Enabled(IDC_SERVER_CONNECT); });
    d.Key(VK_BACK);
    d.WaitUntil("an empty field disables it", [&] { return !d.Enabled(IDC_SERVER_CONNECT); });
  });
}

TEST_F(ServerDlgTest, ConnectServesAListeningViewerWithTheDialogHiddenThenListensAgain) {
  std::atomic<bool> hiddenWhileServed{false};
  std::atomic<HWND> dialog{nullptr};
  test_support::ListeningViewer viewer(20s, [&] {
    // The device hides its dialog once connected; give it the moment.
    for (int i = 0; i < 200 && device::isWindowVisible(dialog.load()); ++i) std::this_thread::sleep_for(10ms);
    hiddenWhileServed = !device::isWindowVisible(dialog.load());
  });
  Run([&](Driver& d) {
    dialog = d.dialog();
    d.WaitUntil("the listener reports", [&] { return StateIs(d, kWaiting); });
    d.TapControl(IDC_SERVER_CLIENTS);
    d.Type("127.0.0.1:" + std::to_string(viewer.port()));
    d.WaitUntil("Connect is enabled", [&] { return d.Enabled(IDC_SERVER_CONNECT); });
    d.TapControl(IDC_SERVER_CONNECT);
    d.WaitUntil("the viewer has been served", [&] { return viewer.accepted(); });
    viewer.join();
    d.WaitUntil("the dialog is back and listening", [&] { return d.DialogVisible() && StateIs(d, kWaiting); });
    // The end enables Connect whatever the chooser holds.
    EXPECT_TRUE(d.Enabled(IDC_SERVER_CONNECT));
    EXPECT_EQ(g_bOutboundActive.load(), 0);
  });
  EXPECT_TRUE(hiddenWhileServed);
  EXPECT_EQ(viewer.geometry().size(), 16u);
}

TEST_F(ServerDlgTest, ASelectedEntryConnectsToItsHostWhateverItsName) {
  test_support::ListeningViewer viewer(20s);
  {
    CPtrList clients;
    auto* entry = new (std::nothrow) CClientEntry;
    ASSERT_NE(entry, nullptr);
    entry->m_strName = u"desk";
    const std::string host = "127.0.0.1:" + std::to_string(viewer.port());
    entry->m_strHost = CString(std::u16string(host.begin(), host.end()));
    clients.AddTail(entry);
    SaveClientList(clients);
    ClearClientList(clients);
  }
  Run([&](Driver& d) {
    d.WaitUntil("the listener reports", [&] { return StateIs(d, kWaiting); });
    // Drop the list down with a tap on the arrow and take its one item.
    const RECT combo = device::windowRect(device::dialogItem(d.dialog(), IDC_SERVER_CLIENTS));
    d.Tap({combo.right - 4, combo.top + 6});
    d.Key(device::controls::VK_DOWN);
    d.Key(VK_RETURN);
    d.WaitUntil("the entry is chosen", [&] { return d.Text(IDC_SERVER_CLIENTS) == u"desk"; });
    d.WaitUntil("Connect is enabled", [&] { return d.Enabled(IDC_SERVER_CONNECT); });
    d.TapControl(IDC_SERVER_CONNECT);
    d.WaitUntil("the viewer has been served", [&] { return viewer.accepted(); });
    viewer.join();
    d.WaitUntil("the dialog is back and listening", [&] { return d.DialogVisible() && StateIs(d, kWaiting); });
  });
  EXPECT_TRUE(viewer.accepted());
}

TEST_F(ServerDlgTest, ATargetTooLongIsRefusedAndTheListenerGoesOnServing) {
  Run([&](Driver& d) {
    d.WaitUntil("the listener reports", [&] { return StateIs(d, kWaiting); });
    d.TapControl(IDC_SERVER_CLIENTS);
    // 251 characters: with ":1024" one byte too many.
    d.Type(std::string(251, 'h'));
    d.WaitUntil("Connect is enabled", [&] { return d.Enabled(IDC_SERVER_CONNECT); });
    d.TapControl(IDC_SERVER_CONNECT);
    d.WaitUntil("the state line says why", [&] { return StateIs(d, u"Host too long to connect to."); });
    EXPECT_TRUE(d.Enabled(IDC_SERVER_CONNECT));
    EXPECT_EQ(g_bOutboundActive.load(), 0);
    EXPECT_EQ(g_bServerRunning.load(), 1);
  });
}

TEST_F(ServerDlgTest, NobodyListeningEndsTheAttemptAndTheListenerComesBack) {
  Run([&](Driver& d) {
    d.WaitUntil("the listener reports", [&] { return StateIs(d, kWaiting); });
    d.TapControl(IDC_SERVER_CLIENTS);
    d.Type("127.0.0.1:" + std::to_string(test_support::FreeLoopbackPort()));
    d.WaitUntil("Connect is enabled", [&] { return d.Enabled(IDC_SERVER_CONNECT); });
    d.TapControl(IDC_SERVER_CONNECT);
    d.WaitUntil("Connect is pressed", [&] { return !d.Enabled(IDC_SERVER_CONNECT); });
    d.WaitUntil("the listener is back", [&] { return StateIs(d, kWaiting) && d.Enabled(IDC_SERVER_CONNECT); });
    EXPECT_TRUE(d.DialogVisible());
  });
}

TEST_F(ServerDlgTest, WhenNoOutboundThreadCanBeHadTheDeviceListensAgain) {
  Run([&](Driver& d) {
    d.WaitUntil("the listener reports", [&] { return StateIs(d, kWaiting); });
    d.TapControl(IDC_SERVER_CLIENTS);
    d.Type("127.0.0.1:" + std::to_string(test_support::FreeLoopbackPort()));
    d.WaitUntil("Connect is enabled", [&] { return d.Enabled(IDC_SERVER_CONNECT); });
    {
      device::ScopedThreadStartFailure noOutbound(1);
      d.TapControl(IDC_SERVER_CONNECT);
      d.WaitUntil("the outbound thread is refused", [&] { return noOutbound.refused() == 1; });
    }
    // Connect has stopped the listener by now; a viewer finds a new one.
    std::optional<app_test::WireViewer> viewer;
    d.WaitUntil("a listener takes a viewer again", [&] {
      try {
        viewer.emplace(app_test::WireViewer::Connect(m_port));
        return true;
      } catch (const lumivue::client::ClientError&) {
        return false;
      }
    });
    d.WaitUntil("the viewer is served", [&] { return StateIs(d, u"Client 127.0.0.1 is connected"); });
    EXPECT_TRUE(d.Enabled(IDC_SERVER_CONNECT));
    EXPECT_EQ(g_bOutboundActive.load(), 0);
  });
}

}  // namespace
