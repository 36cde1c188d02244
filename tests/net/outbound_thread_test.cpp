// The outbound worker against a viewer that listens on loopback: the targets
// it reaches and those it refuses, and what it tells its reporter and the
// main window, in the order a person would see it.
#include "net/outbound_thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "net/worker_state.h"
#include "platform/core/device_config.h"
#include "platform/core/thread.h"
#include "platform/gfx/screen.h"
#include "platform/net/socket.h"
#include "platform/ui/emulated_backend.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/resources.h"
#include "platform/ui/test_card.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "res/program_resources.h"
#include "support/free_port.h"
#include "support/full_backlog_listener.h"
#include "support/listening_viewer.h"

namespace {

using namespace std::chrono_literals;

// One thing that happened, with the worker's shared state at that moment.
struct Step {
  std::string what;
  std::u16string status;
  std::int32_t outboundActive = 0;
  friend bool operator==(const Step&, const Step&) = default;
};

void PrintTo(const Step& step, std::ostream* out) {
  *out << "{" << step.what << ", status length " << step.status.size() << ", active " << step.outboundActive << "}";
}

// The steps of the worker's reporter, of the viewer and of the main window,
// from whichever thread each comes.
class StepLog {
 public:
  void Add(const std::string& what) {
    std::lock_guard lock(m_mutex);
    m_steps.push_back({what, g_szStatus.Get(), g_bOutboundActive.load()});
  }
  std::vector<Step> Steps() const {
    std::lock_guard lock(m_mutex);
    return m_steps;
  }
  void Clear() {
    std::lock_guard lock(m_mutex);
    m_steps.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<Step> m_steps;
};

class RecordingReporter : public OutboundReporter {
 public:
  explicit RecordingReporter(StepLog& log) : m_log(log) {}
  void SocketOptionFailed() override { m_log.Add("socket option failed"); }
  void ServingStarted() override { m_log.Add("serving started"); }
  void ServingEnded() override { m_log.Add("serving ended"); }

 private:
  StepLog& m_log;
};

const Step kEndReported{"end reported", u"", 0};

class OutboundThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::DeviceConfig config;
    config.outboundLoopbackOnly = true;
    device::setConfig(config);
    device::initScreen({240, 320, 16});
    device::paintTestCard();
    device::installResources(&ProgramResources());
    device::startWindowSystem();
    g_szStatus.Clear();
    // Stands for the program's main window: it hears the worker's states.
    m_main = device::createMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message != WM_WORKER_STATE || wParam != WORKER_OUTBOUND) return 0;
      m_states.push_back(lParam);
      if (lParam == OUTBOUND_ENDED) m_log.Add("end reported");
      return 0;
    });
    ASSERT_NE(m_main, nullptr);
    g_hWndMain = m_main;
  }

  void TearDown() override {
    device::destroyWindow(m_main);
    device::stopWindowSystem();
    g_hWndMain = nullptr;
  }

  // Runs the outbound worker on `target` and dispatches this thread's
  // messages until it has reported its end (bounded).
  void Run(const std::string& target) {
    m_states.clear();
    m_log.Clear();
    std::strncpy(g_szTarget, target.c_str(), TARGET_TEXT_BYTES - 1);
    g_szTarget[TARGET_TEXT_BYTES - 1] = '\0';
    OutboundRequest request{g_szTarget, &m_reporter, &m_device};
    auto worker = device::Thread::start(OutboundThread, &request);
    ASSERT_NE(worker, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline && (m_states.empty() || m_states.back() != OUTBOUND_ENDED)) {
      device::Message message;
      if (device::getMessageFor(message, 20ms) == device::WaitResult::Message) device::dispatchMessage(message);
    }
    EXPECT_TRUE(worker->wait(2000ms));
  }

  HWND m_main = nullptr;
  StepLog m_log;
  RecordingReporter m_reporter{m_log};
  device::EmulatedBackend m_device;
  std::vector<LPARAM> m_states;  // WM_WORKER_STATE as the main window handled them
};

TEST_F(OutboundThreadTest, ReachableTargetsAreServedBetweenServingStartedAndServingEnded) {
  struct Case {
    const char* what;
    std::string (*target)(std::uint16_t port);
  };
  const Case cases[] = {
      {"dotted address", [](std::uint16_t p) { return "127.0.0.1:" + std::to_string(p); }},
      {"host name", [](std::uint16_t p) { return "localhost:" + std::to_string(p); }},
      {"two colons: the port stops at the second",
       [](std::uint16_t p) { return "127.0.0.1:" + std::to_string(p) + ":7"; }},
      {"port above 16 bits keeps its low bits",
       [](std::uint16_t p) { return "127.0.0.1:" + std::to_string(p + 65536); }},
      {"blanks and a sign before the port", [](std::uint16_t p) { return "127.0.0.1: +" + std::to_string(p); }},
      // 60 characters of host: the whole target is read, port included.
      {"long host", [](std::uint16_t p) { return std::string(50, 'a') + ".localhost:" + std::to_string(p); }},
  };
  // While the viewer is served the worker's state stands still.
  const Step started{"serving started", u"Client is connected.", 1};
  const Step served{"viewer served", u"Client is connected.", 1};
  const Step ended{"serving ended", u"Client is connected.", 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ListeningViewer viewer(5s, [&] { m_log.Add("viewer served"); });
    ASSERT_NE(viewer.port(), 0);
    Run(c.target(viewer.port()));
    viewer.join();
    EXPECT_TRUE(viewer.accepted());
    EXPECT_EQ(viewer.geometry(), (std::vector<std::uint8_t>{12, 0, 0, 0, 240, 0, 0, 0, 0x40, 1, 0, 0, 16, 0, 0, 0}));
    EXPECT_EQ(m_log.Steps(), (std::vector<Step>{started, served, ended, kEndReported}));
    EXPECT_EQ(m_states, (std::vector<LPARAM>{OUTBOUND_CONNECTED, OUTBOUND_ENDED}));
    EXPECT_EQ(g_bOutboundActive.load(), 0);
  }
}

TEST_F(OutboundThreadTest, UnreachableTargetsEndWithoutAWordToTheReporter) {
  // Listens all along (without answering), so that only the target decides.
  test_support::ListeningViewer viewer(0ms);
  const std::string port = std::to_string(viewer.port());
  const std::string cases[] = {
      "127.0.0.1:letters",                                              // port 0
      "127.0.0.1:" + std::to_string(test_support::FreeLoopbackPort()),  // nobody listening
      ":" + port,                                                       // empty host
      "0:" + port,                                                      // 0.0.0.0 names no host
      "0.0.0.0:" + port,
      "10.1.2.3:" + port,                       // not loopback, and the device is limited to it
      "viewer.example:" + port,                 // not looked up at all
      "127.0.0.1",                              // no colon
      std::string(TARGET_TEXT_BYTES - 1, '1'),  // no colon anywhere in a full target
  };
  for (const std::string& target : cases) {
    SCOPED_TRACE(target);
    Run(target);
    EXPECT_EQ(m_log.Steps(), std::vector<Step>{kEndReported});
    EXPECT_EQ(m_states, std::vector<LPARAM>{OUTBOUND_ENDED});
  }
}

TEST_F(OutboundThreadTest, AViewerThatDoesNotAnswerInTimeEndsTheAttemptSayingSo) {
  device::DeviceConfig config = device::config();
  config.connectTimeout = 1s;
  device::setConfig(config);
  test_support::FullBacklogListener silent;
  ASSERT_TRUE(silent.full());
  // Run gives the worker far less than the system's own minutes of trying.
  Run("127.0.0.1:" + std::to_string(silent.port()));
  EXPECT_EQ(m_log.Steps(), (std::vector<Step>{{"end reported", u"Not connected: no answer in 1 s.", 0}}));
  EXPECT_EQ(m_states, std::vector<LPARAM>{OUTBOUND_ENDED});
}

TEST_F(OutboundThreadTest, RefusedNoDelayIsReportedAndTheViewerGetsNothing) {
  test_support::ListeningViewer viewer;
  {
    device::net::ScopedNoDelayFailure refuse;
    Run("127.0.0.1:" + std::to_string(viewer.port()));
  }
  viewer.join();
  EXPECT_TRUE(viewer.accepted());
  EXPECT_TRUE(viewer.geometry().empty());
  EXPECT_EQ(m_log.Steps(), (std::vector<Step>{{"socket option failed", u"", 1}, kEndReported}));
  EXPECT_EQ(m_states, std::vector<LPARAM>{OUTBOUND_ENDED});
}

}  // namespace
