// A served compositor that goes away and is started again: the backend says
// so, serves the last picture meanwhile and takes what is injected without
// harm, then serves and works the compositor back at the same socket. A
// backend that goes while it connects again ends at once.
#include "platform/wayland/wayland_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ui/input.h"
#include "platform/wayland/wayland_recorder.h"
#include "support/headless_sway.h"
#include "support/wait_for.h"

namespace {

using device::Rgb;
using device::WaylandBackend;
using test_support::HeadlessSway;
using test_support::WaitFor;
using wayland_test::WaylandRecorder;
namespace input = device::input;

constexpr Rgb kBackground{0x20, 0x30, 0x40};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};       // the recording window
constexpr std::uint32_t kLeftButton = 0x110;  // BTN_LEFT
constexpr std::chrono::seconds kSyncBound{10};

// What a backend said, from its watcher's thread; kept as long as anybody
// may still report to it.
class Reports {
 public:
  struct Said {
    std::string line;
    std::string state;
    friend bool operator==(const Said&, const Said&) = default;
  };
  friend void PrintTo(const Said& said, std::ostream* out) { *out << "'" << said.line << "' / '" << said.state << "'"; }

  device::Backend::Reporter reporter() const {
    return [kept = m_kept](std::string_view line, std::string_view state) {
      std::lock_guard lock(kept->mutex);
      kept->said.push_back({std::string(line), std::string(state)});
    };
  }
  std::vector<Said> said() const {
    std::lock_guard lock(m_kept->mutex);
    return m_kept->said;
  }
  // True once `count` reports came.
  bool come(std::size_t count) const {
    return WaitFor([&] { return said().size() >= count; });
  }

 private:
  struct Kept {
    std::mutex mutex;
    std::vector<Said> said;
  };
  std::shared_ptr<Kept> m_kept = std::make_shared<Kept>();
};

Reports::Said Lost(const std::string& socket) {
  return {"the Wayland compositor at " + socket + " went away; serving its last picture and connecting to it again",
          "Wayland compositor " + socket + " lost; connecting again..."};
}

// The smallest absolute position (0..65535) that lands on pixel `p`.
std::int32_t Absolute(int p, int size) { return (p * 65536 + size - 1) / size; }

input::InjectedEvent Pointer(int x, int y, int width, int height, std::uint32_t button) {
  return {.kind = input::InjectedEvent::Kind::Mouse,
          .flags = input::MOUSEEVENTF_ABSOLUTE | button,
          .x = Absolute(x, width),
          .y = Absolute(y, height)};
}

class WaylandBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HeadlessSway::installed()) GTEST_SKIP() << "sway is not installed (scripts/setup.sh installs it)";
    std::string error;
    m_sway = HeadlessSway::start({160, 120, "#203040"}, error);
    ASSERT_TRUE(m_sway) << error;
    m_socket = m_sway->socketPath();
    m_backend = WaylandBackend::open(m_socket, m_reports.reporter(), error);
    ASSERT_TRUE(m_backend) << error;
    ASSERT_FALSE(m_backend->watchOnly());
    ASSERT_TRUE(Shows(kBackground));
  }

  // Three corners: the virtual pointer's cursor may be over the fourth.
  bool Shows(const Rgb& color) {
    device::CaptureSource& capture = m_backend->capture();
    return WaitFor([&] {
      const int right = capture.width() - 1;
      const int bottom = capture.height() - 1;
      return capture.pixel(right, 0) == color && capture.pixel(0, bottom) == color &&
             capture.pixel(right, bottom) == color;
    });
  }

  // Stops the compositor, and waits until the backend says it went away.
  void Lose() {
    EXPECT_TRUE(m_sway->stop()) << m_sway->log();
    ASSERT_TRUE(m_reports.come(1));
    EXPECT_EQ(m_reports.said(), std::vector<Reports::Said>({Lost(m_socket)}));
  }

  Reports m_reports;
  std::unique_ptr<HeadlessSway> m_sway;
  std::string m_socket;
  std::unique_ptr<WaylandBackend> m_backend;
};

TEST_F(WaylandBackendTest, ACompositorStartedAgainIsServedAndWorkedAtItsSize) {
  ASSERT_NO_FATAL_FAILURE(Lose());
  device::CaptureSource& capture = m_backend->capture();
  EXPECT_EQ(capture.width(), 160);
  EXPECT_EQ(capture.pixel(159, 119), kBackground);
  // Whatever the viewer sends meanwhile goes nowhere, and nothing waits for it.
  device::ServedInput& served = m_backend->input();
  served.inject(Pointer(10, 10, 160, 120, input::MOUSEEVENTF_LEFTDOWN));
  served.inject(Pointer(10, 10, 160, 120, input::MOUSEEVENTF_LEFTUP));
  served.inject({.kind = input::InjectedEvent::Kind::Key, .virtualKey = 'A'});
  served.inject({.kind = input::InjectedEvent::Kind::Key, .flags = input::KEYEVENTF_KEYUP, .virtualKey = 'A'});
  served.type(u'\u00E9');
  EXPECT_FALSE(served.waitUntilHandled(kSyncBound));

  // A window that fills the output and records what reaches it.
  std::string error;
  ASSERT_TRUE(m_sway->restart({200, 150, ""}, error)) << error;
  ASSERT_EQ(m_sway->socketPath(), m_socket) << "the compositor started again took another socket";
  WaylandRecorder recorder(m_socket);
  ASSERT_TRUE(recorder.ready());
  ASSERT_TRUE(m_reports.come(2));
  EXPECT_EQ(m_reports.said(),
            std::vector<Reports::Said>({Lost(m_socket),
                                        {"the Wayland compositor at " + m_socket + " is back: 200x150x32",
                                         "Wayland compositor " + m_socket + " is back"}}));
  EXPECT_EQ(capture.width(), 200);
  EXPECT_EQ(capture.height(), 150);
  ASSERT_TRUE(WaitFor([&] {
    recorder.collect();
    return recorder.width() == 200 && recorder.height() == 150 && recorder.focused();
  }));
  EXPECT_TRUE(Shows(kWhite));

  served.inject(Pointer(40, 30, 200, 150, input::MOUSEEVENTF_LEFTDOWN));
  served.inject(Pointer(40, 30, 200, 150, input::MOUSEEVENTF_LEFTUP));
  ASSERT_TRUE(served.waitUntilHandled(kSyncBound));
  ASSERT_TRUE(recorder.collectAll());
  EXPECT_EQ(recorder.buttons(),
            std::vector<WaylandRecorder::Button>({{true, kLeftButton, 40, 30}, {false, kLeftButton, 40, 30}}));
}

TEST_F(WaylandBackendTest, ABackendThatGoesWhileConnectingAgainEndsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Lose());
  // Ended on a thread of the test's, so that a backend that does not end
  // fails the test rather than hanging it.
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> done = ended->get_future();
  std::thread ending([backend = std::move(m_backend), ended]() mutable {
    backend.reset();
    ended->set_value();
  });
  if (done.wait_for(test_support::kWaitBound) == std::future_status::ready) {
    ending.join();
  } else {
    ending.detach();
    FAIL() << "the backend did not end while it connected again";
  }
  EXPECT_EQ(m_reports.said(), std::vector<Reports::Said>({Lost(m_socket)}));
}

}  // namespace
