// The outbound road against a viewer that listens on loopback: the targets
// it reaches and those it refuses, what it reports, and the main window
// hidden only while a viewer is served.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "frame/frame_pipeline.h"
#include "net/outbound_thread.h"
#include "net/worker_state.h"
#include "platform/controls/control_classes.h"
#include "platform/core/device_config.h"
#include "platform/core/thread.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/gfx/screen.h"
#include "platform/net/socket.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "res/program_resources.h"
#include "support/free_port.h"
#include "support/listening_viewer.h"

namespace {

using namespace std::chrono_literals;

struct Report {
  LPARAM state = 0;
  std::u16string status;
  std::int32_t outboundActive = 0;
  friend bool operator==(const Report&, const Report&) = default;
};

void PrintTo(const Report& report, std::ostream* out) {
  *out << "{state " << report.state << ", status length " << report.status.size() << ", active "
       << report.outboundActive << "}";
}

class OutboundThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::DeviceConfig config;
    config.outboundLoopbackOnly = true;
    device::setConfig(config);
    device::initScreen({240, 320, 16});
    device::paintDesktop();
    device::installResources(&ProgramResources());
    device::startWindowSystem();
    device::controls::registerControlClasses();
    // A dialog, as the program's main window is: it also shows the message
    // boxes of worker threads.
    device::dialogs::DialogTemplate main;
    main.cx = 100;
    main.cy = 100;
    main.style = WS_POPUP | WS_VISIBLE;
    m_main = device::dialogs::createDialog(
        main, nullptr,
        [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
          if (message == WM_WORKER_STATE && wParam == WORKER_OUTBOUND) {
            m_reports.push_back({lParam, g_szStatus.Get(), g_bOutboundActive.load()});
            // The window is shown again before the end is reported.
            if (lParam == OUTBOUND_ENDED) m_visibleAtEnd = device::isWindowVisible(hwnd);
            return 1;
          }
          // A message box takes the activation: close it as the user would.
          if (message == WM_ACTIVATE && wParam == 0 && lParam != 0) {
            m_boxTexts.push_back(device::windowText(reinterpret_cast<HWND>(lParam)));
            device::postMessage(reinterpret_cast<HWND>(lParam), WM_COMMAND, IDOK, 0);
          }
          return 0;
        },
        0);
    ASSERT_NE(m_main, nullptr);
    device::setActiveWindow(m_main);
    device::dialogs::setApplicationMainWindow(m_main);
    g_hWndMain = m_main;
  }

  void TearDown() override {
    device::dialogs::setApplicationMainWindow(nullptr);
    for (HWND w : device::topLevelWindows()) device::destroyWindow(w);
    device::stopWindowSystem();
    g_hWndMain = nullptr;
  }

  // Runs the outbound worker on `target` and dispatches this thread's
  // messages until it has reported its end (bounded).
  void Run(const std::string& target) {
    std::strncpy(g_szTarget, target.c_str(), TARGET_TEXT_BYTES - 1);
    g_szTarget[TARGET_TEXT_BYTES - 1] = '\0';
    auto worker = device::Thread::start(OutboundThread, g_szTarget);
    ASSERT_NE(worker, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline &&
           (m_reports.empty() || m_reports.back().state != OUTBOUND_ENDED)) {
      device::Message message;
      if (device::getMessageFor(message, 20ms) == device::WaitResult::Message) device::dispatchMessage(message);
    }
    EXPECT_TRUE(worker->wait(2000ms));
  }

  HWND m_main = nullptr;
  std::vector<Report> m_reports;
  bool m_visibleAtEnd = false;
  std::vector<std::u16string> m_boxTexts;
};

const Report kEnded{OUTBOUND_ENDED, u"", 0};
const Report kConnected{OUTBOUND_CONNECTED, u"Client is connected.", 1};

TEST_F(OutboundThreadTest, ReachableTargetsAreServedWithTheMainWindowHidden) {
  struct Case {
    const char* what;
    std::string (*target)(std::uint16_t port);
  };
  const Case cases[] = {
      {"dotted address", [](std::uint16_t p) { return "127.0.0.1:" + std::to_string(p); }},
      {"host name", [](std::uint16_t p) { return "localhost:" + std::to_string(p); }},
      {"two colons: the port stops at the second", [](std::uint16_t p) { return "127.0.0.1:" + std::to_string(p) + ":7"; }},
      {"port above 16 bits keeps its low bits", [](std::uint16_t p) { return "127.0.0.1:" + std::to_string(p + 65536); }},
      {"blanks and a sign before the port", [](std::uint16_t p) { return "127.0.0.1: +" + std::to_string(p); }},
      // 60 characters of host: the whole target is read, port included.
      {"long host", [](std::uint16_t p) { return std::string(50, 'a') + ".localhost:" + std::to_string(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_reports.clear();
    std::atomic<bool> hiddenWhileServed{false};
    // While the viewer is served the worker's state stands still; by the time
    // the dialog handles OUTBOUND_CONNECTED the viewer may already have gone.
    Report whileServed;
    test_support::ListeningViewer viewer(5s, [&] {
      hiddenWhileServed = !device::isWindowVisible(m_main);
      whileServed = {OUTBOUND_CONNECTED, g_szStatus.Get(), g_bOutboundActive.load()};
    });
    ASSERT_NE(viewer.port(), 0);
    Run(c.target(viewer.port()));
    viewer.join();
    EXPECT_TRUE(viewer.accepted());
    EXPECT_TRUE(hiddenWhileServed);
    EXPECT_EQ(whileServed, kConnected);
    EXPECT_EQ(viewer.geometry(), (std::vector<std::uint8_t>{12, 0, 0, 0, 240, 0, 0, 0, 0x40, 1, 0, 0, 16, 0, 0, 0}));
    ASSERT_EQ(m_reports.size(), 2u);
    EXPECT_EQ(m_reports[0].state, OUTBOUND_CONNECTED);
    EXPECT_EQ(m_reports[1], kEnded);
    EXPECT_TRUE(m_visibleAtEnd);
    EXPECT_EQ(g_bOutboundActive.load(), 0);
  }
}

TEST_F(OutboundThreadTest, UnreachableTargetsEndQuietlyWithoutHidingTheMainWindow) {
  // Listens all along (without answering), so that only the target decides.
  test_support::ListeningViewer viewer(0ms);
  const std::string port = std::to_string(viewer.port());
  const std::string cases[] = {
      "127.0.0.1:letters",           // port 0
      "127.0.0.1:" + std::to_string(test_support::FreeLoopbackPort()),  // nobody listening
      ":" + port,                    // empty host
      "0:" + port,                   // 0.0.0.0 names no host
      "0.0.0.0:" + port,
      "10.1.2.3:" + port,            // not loopback, and the device is limited to it
      "viewer.example:" + port,      // not looked up at all
      "127.0.0.1",                   // no colon
      std::string(TARGET_TEXT_BYTES - 1, '1'),  // no colon anywhere in a full target
  };
  for (const std::string& target : cases) {
    SCOPED_TRACE(target);
    m_reports.clear();
    Run(target);
    EXPECT_EQ(m_reports, std::vector<Report>{kEnded});
    EXPECT_TRUE(m_visibleAtEnd);
  }
  EXPECT_TRUE(m_boxTexts.empty());
}

TEST_F(OutboundThreadTest, RefusedNoDelayShowsTheOnlyMessageBoxAndGivesUp) {
  test_support::ListeningViewer viewer;
  {
    device::net::ScopedNoDelayFailure refuse;
    Run("127.0.0.1:" + std::to_string(viewer.port()));
  }
  viewer.join();
  EXPECT_TRUE(viewer.accepted());
  EXPECT_EQ(m_boxTexts, std::vector<std::u16string>{u"Error"});
  EXPECT_EQ(m_reports, std::vector<Report>{kEnded});
  EXPECT_TRUE(viewer.geometry().empty());
}

}  // namespace
