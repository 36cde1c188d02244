// A served viewer that asks for nothing keeps the device only while nobody
// else waits: alone it may stay idle as long as it likes, but once another
// viewer waits, an idle one (or one that sends only bytes that are not
// commands) gives way, while one that keeps asking is served on.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "loopback_device.h"
#include "net/worker_state.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr auto kIdleYield = 1s;
// How often the busy and the trickling viewers send.
constexpr auto kPace = 200ms;

class IdleYieldTest : public LoopbackDevice {
 protected:
  void Configure(device::DeviceConfig& config) override { config.idleYield = kIdleYield; }

  // A viewer connected and served once, so that the device is busy with it.
  static void Served(RawViewer& viewer) {
    ASSERT_TRUE(viewer.connected());
    viewer.send({'A'});
    ASSERT_EQ(viewer.receive(16).size(), 16u);
  }
};

TEST_F(IdleYieldTest, AViewerAloneMayStayIdleLongPastTheYieldTime) {
  RawViewer viewer(m_port);
  Served(viewer);
  // Nothing can show that an idle viewer is never cut; staying idle three
  // times the yield time with nobody waiting, and then being answered, is
  // what can.
  EXPECT_TRUE(viewer.silentFor(3 * kIdleYield));
  viewer.send({'A'});
  EXPECT_EQ(viewer.receive(16).size(), 16u);
}

TEST_F(IdleYieldTest, AnIdleViewerGivesWayToOneThatWaits) {
  struct Case {
    const char* what;
    Bytes trickle;  // sent by the served viewer at every pace meanwhile
  };
  const Case cases[] = {
      {"silent", {}},
      {"sending bytes that are not commands", {'x'}},
      {"sending zero bytes", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawViewer idle(m_port);
    Served(idle);
    RawViewer waiting(m_port);
    ASSERT_TRUE(waiting.connected());
    waiting.send({'A'});
    auto answer = std::async(std::launch::async, [&] { return waiting.receive(16, 20s); });
    while (answer.wait_for(kPace) == std::future_status::timeout) {
      if (!c.trickle.empty()) idle.send(c.trickle);
    }
    EXPECT_EQ(answer.get().size(), 16u) << "the waiting viewer was not served";
    EXPECT_TRUE(idle.drainsToTheEnd(10s)) << "the idle viewer's connection is still open";
    waiting.close();
    ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_WAITING));
  }
}

TEST_F(IdleYieldTest, AViewerThatKeepsAskingKeepsTheDeviceWhileAnotherWaits) {
  RawViewer busy(m_port);
  Served(busy);
  RawViewer waiting(m_port);
  ASSERT_TRUE(waiting.connected());
  waiting.send({'A'});
  // Three times the yield time, asking at every pace.
  for (auto asked = 0ms; asked < 3 * kIdleYield; asked += kPace) {
    busy.send({'A'});
    ASSERT_EQ(busy.receive(16).size(), 16u);
    ASSERT_TRUE(waiting.silentFor(kPace)) << "the waiting viewer was served while the busy one asked";
  }
  busy.close();
  EXPECT_EQ(waiting.receive(16, 20s).size(), 16u);
}

}  // namespace
