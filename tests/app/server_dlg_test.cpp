// The main dialog with its real workers: the state line, the Connect
// button's rules, switching to connecting out and back, targets that are
// refused before the listener is touched, and saving the client list.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "clients/client_entry.h"
#include "clients/client_store.h"
#include "main_dialog_driver.h"
#include "net/worker_state.h"
#include "platform/afx/afx_ptr_list.h"
#include "platform/controls/control_messages.h"
#include "platform/core/device_config.h"
#include "platform/core/memory.h"
#include "platform/core/thread.h"
#include "platform/dialogs/dialog_codes.h"
#include "platform/gfx/screen.h"
#include "platform/net/socket.h"
#include "platform/registry/registry.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "res/resource_ids.h"
#include "support/free_port.h"
#include "support/full_backlog_listener.h"
#include "support/listening_viewer.h"
#include "viewer/protocol/error.h"
#include "wire_viewer.h"

namespace {

using namespace std::chrono_literals;
using app_test::Driver;
using app_test::MainDialogTest;

constexpr std::u16string_view kWaiting = u"Waiting for connection...";

class ServerDlgTest : public MainDialogTest {};

bool StateIs(const Driver& d, std::u16string_view text) { return d.Text(IDC_SERVER_STATE) == text; }

struct Entry {
  std::u16string name;
  std::u16string host;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Long names are shown by their length.
void PrintTo(const Entry& entry, std::ostream* out) {
  const auto narrow = [](const std::u16string& text) {
    return text.size() > 40 ? std::to_string(text.size()) + " characters" : std::string(text.begin(), text.end());
  };
  *out << "{" << narrow(entry.name) << ", " << narrow(entry.host) << "}";
}

void StoreList(const std::vector<Entry>& entries) {
  CPtrList clients;
  for (const Entry& e : entries) {
    auto* entry = new (std::nothrow) CClientEntry;
    ASSERT_NE(entry, nullptr);
    entry->m_strName = e.name;
    entry->m_strHost = e.host;
    clients.AddTail(entry);
  }
  ASSERT_EQ(SaveClientList(clients), TRUE);
  ClearClientList(clients);
}

std::vector<Entry> StoredList() {
  std::vector<Entry> entries;
  CPtrList clients;
  LoadClientList(clients);
  for (POSITION position = clients.GetHeadPosition(); position != nullptr;) {
    const auto* entry = static_cast<const CClientEntry*>(clients.GetNext(position));
    entries.push_back({entry->m_strName.str(), entry->m_strHost.str()});
  }
  ClearClientList(clients);
  return entries;
}

// The names in the main dialog's chooser, in its order.
std::vector<std::u16string> ChooserNames(const Driver& d) {
  const HWND chooser = device::dialogItem(d.dialog(), IDC_SERVER_CLIENTS);
  std::vector<std::u16string> names;
  const auto count = device::sendMessage(chooser, device::controls::CB_GETCOUNT, 0, 0);
  for (WPARAM i = 0; static_cast<LRESULT>(i) < count; ++i) {
    std::u16string name(static_cast<std::size_t>(device::sendMessage(chooser, device::controls::CB_GETLBTEXTLEN, i, 0)),
                        u'\0');
    device::sendMessage(chooser, device::controls::CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name.data()));
    names.push_back(name);
  }
  return names;
}

// The dialog the user works with once it is a new one, opened over `below`.
HWND NewActiveDialog(const Driver& d, const std::string& what, HWND below) {
  HWND active = nullptr;
  d.WaitUntil(what, [&] {
    active = device::activeWindow();
    return active != nullptr && active != below && active != d.dialog();
  });
  return active;
}

void PasteText(const std::u16string& text) {
  ASSERT_TRUE(device::clipboard::open(nullptr));
  device::clipboard::empty();
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  void* block = device::memory::localAlloc(0, bytes);
  ASSERT_NE(block, nullptr);
  std::memcpy(block, text.c_str(), bytes);
  device::clipboard::setData(device::clipboard::CF_UNICODETEXT, block);
  device::clipboard::close();
  namespace in = device::input;
  in::keyEvent(static_cast<std::uint8_t>(VK_CONTROL_KEY), 0, 0, 0);
  in::keyEvent('V', 0, 0, 0);
  in::keyEvent('V', 0, in::KEYEVENTF_KEYUP, 0);
  in::keyEvent(static_cast<std::uint8_t>(VK_CONTROL_KEY), 0, in::KEYEVENTF_KEYUP, 0);
}

LRESULT TextLength(HWND dialog, int id) {
  return device::sendMessage(device::dialogItem(dialog, id), WM_GETTEXTLENGTH, 0, 0);
}

// Another program's connection to the device's registry holding the write
// lock until it is released: the device's writes wait for it, then fail.
class RegistryHeldElsewhere {
 public:
  RegistryHeldElsewhere() {
    const std::string file = device::config().homeDirectory + "/registry.sqlite3";
    EXPECT_EQ(sqlite3_open(file.c_str(), &m_db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
  }
  ~RegistryHeldElsewhere() {
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
  }
  RegistryHeldElsewhere(const RegistryHeldElsewhere&) = delete;
  RegistryHeldElsewhere& operator=(const RegistryHeldElsewhere&) = delete;

 private:
  sqlite3* m_db = nullptr;
};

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
  // Runs once the geometry has come: the dialog is hidden before the first reply.
  test_support::ListeningViewer viewer(20s, [&] { hiddenWhileServed = !device::isWindowVisible(dialog.load()); });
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

// Whether the Connect button looks enabled on the screen: its caption is
// drawn in black then, in grey when disabled (the frame is left out).
bool ConnectLooksEnabled(const Driver& d) {
  const RECT r = device::windowRect(device::dialogItem(d.dialog(), IDC_SERVER_CONNECT));
  for (int y = r.top + 3; y < r.bottom - 3; ++y) {
    for (int x = r.left + 3; x < r.right - 3; ++x) {
      const device::Rgb p = device::screen().pixel(x, y);
      if (p.red < 64 && p.green < 64 && p.blue < 64) return true;
    }
  }
  return false;
}

// Connect while a viewer is served waits for the listener to let that viewer
// go (the device then closes its connection): the screen shows the button
// disabled before that wait, so the press is seen to be taken.
TEST_F(ServerDlgTest, ConnectShowsThePressTakenBeforeWaitingForTheServedViewer) {
  test_support::ListeningViewer viewer(20s);
  Run([&](Driver& d) {
    d.WaitUntil("the listener reports", [&] { return StateIs(d, kWaiting); });
    device::net::Socket served = device::net::Socket::tcp();
    ASSERT_TRUE(served.connect(htonl(INADDR_LOOPBACK), htons(m_port)));
    d.WaitUntil("the viewer is served", [&] { return StateIs(d, u"Client 127.0.0.1 is connected"); });
    d.TapControl(IDC_SERVER_CLIENTS);
    d.Type("127.0.0.1:" + std::to_string(viewer.port()));
    d.WaitUntil("Connect is shown enabled", [&] { return d.Enabled(IDC_SERVER_CONNECT) && ConnectLooksEnabled(d); });
    d.TapControl(IDC_SERVER_CONNECT);
    ASSERT_EQ(served.waitReadable(10s), 1);
    std::uint8_t byte = 0;
    ASSERT_EQ(served.receive(&byte, 1), 0) << "the device ends the served connection";
    EXPECT_FALSE(ConnectLooksEnabled(d)) << "the press was not on the screen while the device waited";
    d.WaitUntil("the viewer has been served", [&] { return viewer.accepted(); });
    viewer.join();
    d.WaitUntil("the dialog is back and listening", [&] { return d.DialogVisible() && StateIs(d, kWaiting); });
  });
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

class ServerDlgConnectTimeoutTest : public ServerDlgTest {
 protected:
  void Configure(device::DeviceConfig& config) override { config.connectTimeout = 1s; }
};

TEST_F(ServerDlgConnectTimeoutTest, AViewerThatNeverAnswersEndsTheAttemptTheStateLineSaysWhyAndTheDeviceListens) {
  constexpr std::u16string_view kNoAnswer = u"Not connected: no answer in 1 s.";
  test_support::FullBacklogListener silent;
  ASSERT_TRUE(silent.full());
  Run([&](Driver& d) {
    d.WaitUntil("the listener reports", [&] { return StateIs(d, kWaiting); });
    d.TapControl(IDC_SERVER_CLIENTS);
    d.Type("127.0.0.1:" + std::to_string(silent.port()));
    d.WaitUntil("Connect is enabled", [&] { return d.Enabled(IDC_SERVER_CONNECT); });
    d.TapControl(IDC_SERVER_CONNECT);
    d.WaitUntil("Connect is pressed", [&] { return !d.Enabled(IDC_SERVER_CONNECT); });
    // The system alone would keep trying for minutes.
    d.WaitUntil(
        "the attempt ends saying why", [&] { return StateIs(d, kNoAnswer) && d.Enabled(IDC_SERVER_CONNECT); }, 20s);
    d.WaitUntil("the device listens again", [&] { return test_support::PortIsListening(m_port); });
    // Waiting for a viewer does not hide the reason; serving one does.
    EXPECT_TRUE(StateIs(d, kNoAnswer));
    std::optional<app_test::WireViewer> viewer;
    d.WaitUntil("a viewer is answered", [&] {
      try {
        viewer.emplace(app_test::WireViewer::Connect(m_port));
        return viewer->connection().screenInfo().width == 240;
      } catch (const lumivue::client::ClientError&) {
        return false;
      }
    });
    d.WaitUntil("the viewer is served", [&] { return StateIs(d, u"Client 127.0.0.1 is connected"); });
    EXPECT_TRUE(d.DialogVisible());
    EXPECT_EQ(g_bOutboundActive.load(), 0);
  });
}

TEST_F(ServerDlgTest, ARefusedSocketOptionIsShownInABoxOverTheDialogThenTheDeviceListensAgain) {
  test_support::ListeningViewer viewer(20s);
  std::u16string boxText;
  bool dialogVisibleBehindBox = false;
  bool dialogEnabledBehindBox = false;
  Run([&](Driver& d) {
    d.WaitUntil("the listener reports", [&] { return StateIs(d, kWaiting); });
    d.TapControl(IDC_SERVER_CLIENTS);
    d.Type("127.0.0.1:" + std::to_string(viewer.port()));
    d.WaitUntil("Connect is enabled", [&] { return d.Enabled(IDC_SERVER_CONNECT); });
    device::net::ScopedNoDelayFailure refuse;
    d.TapControl(IDC_SERVER_CONNECT);
    HWND box = nullptr;
    if (d.WaitUntil("a message box says so", [&] {
          box = device::activeWindow();
          return box != nullptr && box != d.dialog() && device::windowText(box) == u"Error";
        })) {
      boxText = device::windowText(device::dialogItem(box, -1));
      dialogVisibleBehindBox = d.DialogVisible();
      dialogEnabledBehindBox = device::isWindowEnabled(d.dialog());
      device::postMessage(box, WM_COMMAND, IDOK, 0);
    }
    d.WaitUntil("the listener is back", [&] { return StateIs(d, kWaiting) && d.Enabled(IDC_SERVER_CONNECT); });
    EXPECT_TRUE(d.DialogVisible());
    EXPECT_EQ(g_bOutboundActive.load(), 0);
  });
  viewer.join();
  EXPECT_EQ(boxText, u"setsockopt failed");
  EXPECT_TRUE(dialogVisibleBehindBox);
  EXPECT_TRUE(dialogEnabledBehindBox);  // the box has no owner
  EXPECT_TRUE(viewer.accepted());
  EXPECT_TRUE(viewer.geometry().empty());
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

// Saving after the clients dialog's ok: an entry is added through the
// dialogs, then the save either stores the list or fails and says so.
struct SaveCase {
  const char* name;
  Entry added;
  bool registryHeld;  // another program holds the registry's write lock meanwhile
  bool saved;
  std::vector<std::u16string> chooser;  // the names the chooser shows afterwards
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class SaveClientListTest : public MainDialogTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveClientListTest, AListThatCannotBeSavedIsReportedAndTheStoredListStaysWhole) {
  const SaveCase& c = GetParam();
  const std::vector<Entry> old = {{u"Old", u"old.example"}};
  StoreList(old);
  std::vector<Entry> expected = old;
  if (c.saved) expected.push_back(c.added);
  std::vector<std::u16string> boxTexts;
  Run([&](Driver& d) {
    d.WaitUntil("the listener reports", [&] { return StateIs(d, kWaiting); });
    d.TapControl(IDC_SERVER_EDIT_CLIENTS);
    const HWND clients = NewActiveDialog(d, "the clients dialog opens", d.dialog());
    Driver(clients).TapControl(IDC_CLIENTS_ADD);
    const HWND entry = NewActiveDialog(d, "the entry dialog opens", clients);
    d.WaitUntil("Name has the focus",
                [&] { return device::focusWindow() == device::dialogItem(entry, IDC_CLIENT_NAME); });
    PasteText(c.added.name);
    d.WaitUntil("the name is in",
                [&] { return TextLength(entry, IDC_CLIENT_NAME) == static_cast<LRESULT>(c.added.name.size()); });
    Driver(entry).TapControl(IDC_CLIENT_HOST);
    Driver(entry).Type(std::string(c.added.host.begin(), c.added.host.end()));
    d.WaitUntil("the host is in", [&] { return Driver(entry).Text(IDC_CLIENT_HOST) == c.added.host; });
    device::postMessage(entry, WM_COMMAND, IDOK, 0);
    d.WaitUntil("the entry is listed", [&] {
      const HWND list = device::dialogItem(clients, IDC_CLIENTS_LIST);
      return device::activeWindow() == clients && device::sendMessage(list, device::controls::LB_GETCOUNT, 0, 0) == 2;
    });
    std::optional<RegistryHeldElsewhere> held;
    if (c.registryHeld) held.emplace();
    device::postMessage(clients, WM_COMMAND, IDOK, 0);
    if (!c.saved) {
      // A held registry makes the save wait out its busy time-out first.
      HWND box = nullptr;
      const bool boxShown = d.WaitUntil(
          "a message box says so",
          [&] {
            box = device::activeWindow();
            return box != nullptr && device::windowText(box) == u"Error";
          },
          std::chrono::seconds(30));
      held.reset();
      if (boxShown) {
        boxTexts.push_back(device::windowText(device::dialogItem(box, -1)));
        device::postMessage(box, WM_COMMAND, IDOK, 0);
      }
    }
    d.WaitUntil("the chooser shows the stored list",
                [&] { return device::activeWindow() == d.dialog() && ChooserNames(d) == c.chooser; });
  });
  EXPECT_EQ(boxTexts, c.saved ? std::vector<std::u16string>{}
                              : std::vector<std::u16string>{u"The client list could not be saved."});
  EXPECT_EQ(StoredList(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveClientListTest,
    ::testing::Values(SaveCase{"ListTheRegistryTakes", {u"New", u"10.0.0.9"}, false, true, {u"New", u"Old"}},
                      SaveCase{"NameLongerThanTheRegistryTakes",
                               {std::u16string(device::registry::MAX_VALUE_NAME_CHARS + 1, u'n'), u"10.0.0.9"},
                               false,
                               false,
                               {u"Old"}},
                      SaveCase{"RegistryHeldByAnotherProgram", {u"New", u"10.0.0.9"}, true, false, {u"Old"}}),
    [](const ::testing::TestParamInfo<SaveCase>& param) { return std::string(param.param.name); });

}  // namespace
