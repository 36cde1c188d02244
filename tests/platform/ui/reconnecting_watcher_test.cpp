// The watcher over a display of the test's own making: lost once, refusing
// the first attempt to connect again, then back at another size.
#include "platform/ui/reconnecting_watcher.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/frame_buffer_screen.h"
#include "support/wait_for.h"

namespace {

using Line = std::pair<std::string, std::string>;  // what the reporter is told: the line, the state

// Lost as soon as the watcher waits, once; afterwards it waits to be woken.
class FakeDisplay {
 public:
  device::ReconnectingWatcher::Display display(bool inputComes) {
    return {
        .described = "the fake display F",
        .named = "fake display F",
        .waitUntilLost =
            [this](int wakeFd) {
              if (!m_lost.exchange(true)) return true;
              pollfd wake{wakeFd, POLLIN, 0};
              ::poll(&wake, 1, -1);
              return false;
            },
        .reconnectScreen =
            [this](std::string& why) {
              why = "not yet";
              return ++screenAttempts >= 2;
            },
        .reconnectInput =
            [inputComes](std::string& why) {
              why = "no input";
              return inputComes;
            },
    };
  }
  std::atomic<int> screenAttempts{0};

 private:
  std::atomic<bool> m_lost{false};
};

class Reports {
 public:
  device::Backend::Reporter reporter() {
    return [this](std::string_view line, std::string_view state) {
      std::lock_guard lock(m_mutex);
      m_lines.emplace_back(line, state);
    };
  }
  std::vector<Line> lines() {
    std::lock_guard lock(m_mutex);
    return m_lines;
  }
  bool reach(std::size_t count) {
    return test_support::WaitFor([&] { return lines().size() >= count; });
  }

 private:
  std::mutex m_mutex;
  std::vector<Line> m_lines;
};

TEST(ReconnectingWatcherTest, ALostDisplayIsReportedTriedAgainUntilItAnswersAndReportedBackAtItsSize) {
  struct Case {
    bool inputComes;
    std::vector<Line> expected;
  };
  const Line lost{"the fake display F went away; serving its last picture and connecting to it again",
                  "fake display F lost; connecting again..."};
  const Line back{"the fake display F is back: 320x200x16", "fake display F is back"};
  const Case cases[] = {
      {true, {lost, back}},
      {false, {lost, {"no input; viewers can only watch it", ""}, back}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputComes ? "the input comes back" : "the input does not");
    device::FrameBufferScreen screen({320, 200, 16});
    FakeDisplay fake;
    Reports reports;
    {
      device::ReconnectingWatcher watcher(screen, fake.display(c.inputComes), reports.reporter());
      ASSERT_TRUE(reports.reach(c.expected.size()));
    }
    EXPECT_EQ(reports.lines(), c.expected);
    EXPECT_EQ(fake.screenAttempts.load(), 2);
  }
}

TEST(ReconnectingWatcherTest, AWatcherThatGoesWhileTheDisplayIsAwayEndsWithoutReportingItBack) {
  device::FrameBufferScreen screen({320, 200, 16});
  FakeDisplay fake;
  fake.screenAttempts = -1'000'000;  // never answers
  Reports reports;
  {
    device::ReconnectingWatcher watcher(screen, fake.display(true), reports.reporter());
    ASSERT_TRUE(reports.reach(1));
  }
  EXPECT_EQ(reports.lines().size(), 1U);
}

}  // namespace
