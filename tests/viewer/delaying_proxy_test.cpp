// The relay that stands for a long link in the feed's tests and benchmarks.
#include "support/delaying_proxy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "viewer/fake_device.h"
#include "viewer/protocol/error.h"
#include "viewer/protocol/ipv4_address.h"
#include "viewer/protocol/socket.h"

namespace lumivue::client {
namespace {

using testing::FakeDevice;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

Socket connectTo(std::uint16_t port) { return Socket::connectTo(resolveIPv4(HostPort{"127.0.0.1", port}), 5000ms); }

Bytes numbered(std::size_t size, std::uint8_t salt) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + salt);
  return bytes;
}

// Sent in many pieces, each way arrives whole and in order, and a question
// and its answer take at least the two delays.
TEST(DelayingProxyTest, RelaysInOrderWithTheDelayEachWay) {
  const Bytes question = numbered(5000, 1);
  const Bytes answer = numbered(7000, 2);
  FakeDevice device([&](FakeDevice::Peer& peer) {
    if (!peer.expect(question.size())) return;
    peer.send(answer, 100);
    peer.holdUntilClosed();
  });
  test_support::DelayingProxy proxy(device.port(), 50ms);
  Socket socket = connectTo(proxy.port());
  const auto asked = std::chrono::steady_clock::now();
  for (std::size_t at = 0; at < question.size(); at += 250) {
    socket.sendAll(std::span(question).subspan(at, 250), 5000ms);
  }
  Bytes got(answer.size());
  socket.receiveExact(got, 5000ms);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, 100ms);
  EXPECT_EQ(got, answer);
  socket.close();
  device.join();
  EXPECT_EQ(device.received(), question);
}

// Stopping with bytes still held ends the relay, and the viewer's side sees
// its connection end.
TEST(DelayingProxyTest, StopsWithBytesHeld) {
  FakeDevice device([](FakeDevice::Peer& peer) {
    peer.send(Bytes{42});
    peer.holdUntilClosed();
  });
  Socket socket;
  {
    test_support::DelayingProxy proxy(device.port(), 200ms);
    socket = connectTo(proxy.port());
    // The device's greeting shows that the whole way is open.
    std::uint8_t greeting = 0;
    socket.receiveExact(std::span(&greeting, 1), 5000ms);
    ASSERT_EQ(greeting, 42);
    socket.sendAll(numbered(100000, 3), 5000ms);
  }
  device.join();
  std::uint8_t byte = 0;
  try {
    socket.receiveExact(std::span(&byte, 1), 5000ms);
    ADD_FAILURE() << "received a byte";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::Broken) << error.what();
  }
}

}  // namespace
}  // namespace lumivue::client
