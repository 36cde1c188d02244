// What a thread presses and leaves down is released when its
// HeldInputRelease goes; another thread's presses are not its own.
#include "platform/ui/held_input.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace device::input;

class HeldInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setInputSink([this](const InjectedEvent& event) {
      const std::lock_guard lock(m_mutex);
      m_events.push_back(event);
    });
  }
  void TearDown() override { setInputSink(nullptr); }

  std::vector<InjectedEvent> TakeEvents() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_events, {});
  }

  std::mutex m_mutex;
  std::vector<InjectedEvent> m_events;
};

InjectedEvent KeyUp(std::uint8_t key) { return {InjectedEvent::Kind::Key, KEYEVENTF_KEYUP, key, 0, 0}; }
const InjectedEvent kButtonUp{InjectedEvent::Kind::Mouse, MOUSEEVENTF_LEFTUP, 0, 0, 0};

TEST_F(HeldInputTest, ReleasesTheKeysAndButtonStillDownInKeyOrder) {
  {
    const HeldInputRelease held;
    keyEvent(0x41, 0, 0, 0);
    keyEvent(0x12, 0, 0, 0);
    keyEvent(0x10, 0, 0, 0);
    keyEvent(0x10, 0, KEYEVENTF_KEYUP, 0);
    mouseEvent(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 300, 400, 0, 0);
    TakeEvents();
  }
  EXPECT_EQ(TakeEvents(), (std::vector<InjectedEvent>{KeyUp(0x12), KeyUp(0x41), kButtonUp}));
  // Once gone, nothing is followed any more.
  keyEvent(0x41, 0, 0, 0);
  { const HeldInputRelease held; }
  EXPECT_EQ(TakeEvents().size(), 1u);
}

TEST_F(HeldInputTest, FollowsOnlyItsOwnThread) {
  {
    const HeldInputRelease held;
    std::thread other([] {
      keyEvent(0x12, 0, 0, 0);
      mouseEvent(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    });
    other.join();
    keyEvent(0x41, 0, 0, 0);
    mouseEvent(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouseEvent(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    TakeEvents();
  }
  EXPECT_EQ(TakeEvents(), (std::vector<InjectedEvent>{KeyUp(0x41)}));
}

}  // namespace
