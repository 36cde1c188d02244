// A viewer that goes with keys or the stylus held leaves nothing held: the
// device releases them when its connection ends, and only them.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "input/input_event.h"
#include "loopback_device.h"
#include "platform/ui/input.h"
#include "support/wait_for.h"

namespace {

using device::input::InjectedEvent;
using Bytes = std::vector<std::uint8_t>;

Bytes InputRequest(std::uint32_t message, std::uint32_t wParam, std::uint16_t x = 0, std::uint16_t y = 0) {
  InputEvent event;
  event.uMsg = message;
  event.wParam = wParam;
  event.x = x;
  event.y = y;
  Bytes request(1 + sizeof event);
  request[0] = 'C';
  std::memcpy(request.data() + 1, &event, sizeof event);
  return request;
}

class HeldInputReleaseTest : public LoopbackDevice {
 protected:
  void SetUp() override {
    LoopbackDevice::SetUp();
    device::input::setInputSink([this](const InjectedEvent& event) {
      const std::lock_guard lock(m_mutex);
      m_events.push_back(event);
    });
  }
  void TearDown() override {
    device::input::setInputSink(nullptr);
    LoopbackDevice::TearDown();
  }

  void Send(RawViewer& viewer, const Bytes& request) {
    viewer.send(request);
    ASSERT_EQ(viewer.receive(4), (Bytes{1, 0, 0, 0}));
  }

  std::vector<InjectedEvent> Events() {
    const std::lock_guard lock(m_mutex);
    return m_events;
  }

  std::size_t Count(const InjectedEvent& wanted) {
    std::size_t count = 0;
    for (const InjectedEvent& event : Events()) count += event == wanted ? 1 : 0;
    return count;
  }

  std::mutex m_mutex;
  std::vector<InjectedEvent> m_events;
};

constexpr std::uint8_t kAlt = 0x12;
constexpr std::uint8_t kA = 0x41;
const InjectedEvent kAltUp{InjectedEvent::Kind::Key, device::input::KEYEVENTF_KEYUP, kAlt, 0, 0};
const InjectedEvent kAUp{InjectedEvent::Kind::Key, device::input::KEYEVENTF_KEYUP, kA, 0, 0};
const InjectedEvent kButtonUp{InjectedEvent::Kind::Mouse, device::input::MOUSEEVENTF_LEFTUP, 0, 0, 0};

TEST_F(HeldInputReleaseTest, WhatAViewerLeavesHeldIsReleasedWhenItGoes) {
  RawViewer viewer(m_port);
  ASSERT_TRUE(viewer.connected());
  Send(viewer, InputRequest(WM_SYSKEYDOWN, kAlt));
  Send(viewer, InputRequest(WM_KEYDOWN, kA));
  Send(viewer, InputRequest(WM_KEYUP, kA));
  Send(viewer, InputRequest(WM_LBUTTONDOWN, 0, 100, 200));
  EXPECT_EQ(Count(kAltUp), 0u);
  viewer.close();

  EXPECT_TRUE(test_support::WaitFor([&] { return Count(kAltUp) == 1 && Count(kButtonUp) == 1; }))
      << "Alt and the stylus are still held";
  // A key the viewer released itself is not released again.
  EXPECT_EQ(Count(kAUp), 1u);
}

TEST_F(HeldInputReleaseTest, AViewerThatReleasedEverythingLeavesNothingToRelease) {
  RawViewer viewer(m_port);
  ASSERT_TRUE(viewer.connected());
  Send(viewer, InputRequest(WM_KEYDOWN, kAlt));
  Send(viewer, InputRequest(WM_KEYUP, kAlt));
  Send(viewer, InputRequest(WM_LBUTTONDOWN, 0, 10, 10));
  Send(viewer, InputRequest(WM_LBUTTONUP, 0, 10, 10));
  const std::size_t before = Events().size();
  viewer.close();
  // The next viewer is served only once the first is gone.
  RawViewer next(m_port);
  ASSERT_TRUE(next.connected());
  next.send({'A'});
  ASSERT_EQ(next.receive(16).size(), 16u);
  EXPECT_EQ(Events().size(), before);
}

}  // namespace
