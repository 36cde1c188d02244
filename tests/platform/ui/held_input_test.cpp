// What goes through a HeldInputRelease and is left down is released when it
// goes; what reaches the backend another way is not its own.
#include "platform/ui/held_input.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "platform/ui/emulated_backend.h"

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
  device::EmulatedBackend m_device;
};

InjectedEvent KeyDown(std::uint8_t key) { return {InjectedEvent::Kind::Key, 0, key, 0, 0}; }

InjectedEvent KeyUp(std::uint8_t key) { return {InjectedEvent::Kind::Key, KEYEVENTF_KEYUP, key, 0, 0}; }
const InjectedEvent kButtonUp{InjectedEvent::Kind::Mouse, MOUSEEVENTF_LEFTUP, 0, 0, 0};

TEST_F(HeldInputTest, ReleasesTheKeysAndButtonStillDownInKeyOrder) {
  {
    device::HeldInputRelease held(m_device);
    held.input().inject(KeyDown(0x41));
    held.input().inject(KeyDown(0x12));
    held.input().inject(KeyDown(0x10));
    held.input().inject(KeyUp(0x10));
    held.input().inject({InjectedEvent::Kind::Mouse, MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 0, 300, 400});
    EXPECT_EQ(TakeEvents().size(), 5u);
  }
  EXPECT_EQ(TakeEvents(), (std::vector<InjectedEvent>{KeyUp(0x12), KeyUp(0x41), kButtonUp}));
  // A new one starts with nothing held.
  { const device::HeldInputRelease held(m_device); }
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(HeldInputTest, FollowsOnlyWhatGoesThroughIt) {
  {
    device::HeldInputRelease held(m_device);
    // The device's own keyboard and stylus, such as the device window's.
    keyEvent(0x12, 0, 0, 0);
    mouseEvent(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    held.input().inject(KeyDown(0x41));
    held.input().inject({InjectedEvent::Kind::Mouse, MOUSEEVENTF_LEFTDOWN, 0, 0, 0});
    held.input().inject(kButtonUp);
    TakeEvents();
  }
  EXPECT_EQ(TakeEvents(), (std::vector<InjectedEvent>{KeyUp(0x41)}));
}

}  // namespace
