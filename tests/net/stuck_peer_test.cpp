// Peers that stop half-way must not hold the device: a viewer that stops
// reading or stops in the middle of a request is cut off, and the next viewer
// is served; a viewer that is merely idle between requests is left alone.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <vector>

#include "loopback_device.h"
#include "net/connection_limits.h"
#include "net/worker_state.h"
#include "platform/gfx/screen.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr auto kLimit = 300ms;

class StuckPeerTest : public LoopbackDevice {
 protected:
  void Configure(device::DeviceConfig& config) override {
    config.sendTimeout = kLimit;
    config.requestTimeout = kLimit;
  }

  // The device serves someone else: a new viewer's "A" is answered.
  void ExpectTheNextViewerServed() {
    RawViewer next(m_port);
    ASSERT_TRUE(next.connected());
    next.send({'A'});
    EXPECT_EQ(next.receive(16, 20s).size(), 16u);
  }
};

TEST_F(StuckPeerTest, AViewerThatStopsReadingIsCutOffAndTheNextOneServed) {
  RawViewer stuck(m_port);
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_CONNECTED));
  // Whole 32-bit frames, far more than the socket buffers hold, never read.
  Bytes requests;
  for (int i = 0; i < 400; ++i) {
    const Bytes one = FrameRequestBytes(32, 0, false, false, false);
    requests.insert(requests.end(), one.begin(), one.end());
  }
  stuck.send(requests);
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_WAITING));
  ExpectTheNextViewerServed();
  EXPECT_TRUE(stuck.drainsToTheEnd(10s));
}

TEST_F(StuckPeerTest, AViewerThatStopsInTheMiddleOfARequestIsCutOff) {
  const Bytes partial[] = {
      {'B'},                      // the length never comes
      {'B', 20, 0},               // half the length
      {'B', 20, 0, 0, 0, 16, 0},  // part of the record
      {'C', 0, 1, 0},             // part of an input event
  };
  for (const Bytes& bytes : partial) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    RawViewer stuck(m_port);
    ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_CONNECTED));
    stuck.send(bytes);
    EXPECT_TRUE(stuck.closedWithin(20s));
    ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_WAITING));
  }
  ExpectTheNextViewerServed();
}

TEST_F(StuckPeerTest, AViewerIdleBetweenRequestsIsServedWhenItComesBack) {
  RawViewer viewer(m_port);
  viewer.send({'A'});
  EXPECT_EQ(viewer.receive(16).size(), 16u);
  // Well past every limit, with nothing asked.
  EXPECT_TRUE(viewer.silentFor(4 * kLimit));
  viewer.send({'A'});
  EXPECT_EQ(viewer.receive(16).size(), 16u);
}

TEST(ConnectionLimitsTest, KeepAliveProbesFollowTheDevicesIdleTime) {
  device::DeviceConfig config;
  config.keepAliveIdle = std::chrono::seconds(90);
  device::setConfig(config);
  device::net::Socket tcp = device::net::Socket::tcp();
  ApplyConnectionLimits(tcp);
  auto option = [&](int level, int name) {
    int value = -1;
    socklen_t length = sizeof value;
    ::getsockopt(tcp.descriptor(), level, name, &value, &length);
    return value;
  };
  EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
  EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), 90);
  EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), 15);
  EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPCNT), 6);
  device::setConfig({});
}

}  // namespace
