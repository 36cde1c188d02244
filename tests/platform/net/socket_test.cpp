// The device's TCP socket on loopback: limits on sends and on reads that a
// peer could otherwise stretch for ever, keep-alive, and the listen address.
#include "platform/net/socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "support/full_backlog_listener.h"

namespace device::net {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kLoopback = 0x0100007Fu;  // 127.0.0.1, network byte order

// A connected pair over loopback: `near` is the device's end.
struct Connection {
  Socket near;
  Socket far;
};

Connection Connect() {
  Socket listener = Socket::tcp();
  EXPECT_TRUE(listener.bind(kLoopback, 0));
  EXPECT_TRUE(listener.listen(1));
  Connection c;
  c.far = Socket::tcp();
  EXPECT_TRUE(c.far.connect(kLoopback, htons(listener.localPort())));
  c.near = listener.accept();
  EXPECT_TRUE(c.near.valid());
  return c;
}

int IntOption(const Socket& socket, int level, int name) {
  int value = -1;
  socklen_t length = sizeof value;
  EXPECT_EQ(::getsockopt(socket.descriptor(), level, name, &value, &length), 0);
  return value;
}

TEST(SocketTest, ASendThatThePeerDoesNotTakeGivesUpAfterTheTimeout) {
  Connection c = Connect();
  c.near.setSendTimeout(200ms);
  // Far more than any socket buffer holds, and nobody reads.
  const std::vector<std::uint8_t> lots(64u << 20, 0x5A);
  EXPECT_FALSE(c.near.sendAll(lots.data(), lots.size()));
}

TEST(SocketTest, ASendThatKeepsProgressingIsNotCutOff) {
  Connection c = Connect();
  c.near.setSendTimeout(5s);
  const std::vector<std::uint8_t> lots(16u << 20, 0xA5);
  std::vector<std::uint8_t> got(lots.size());
  std::thread reader([&] { EXPECT_TRUE(c.far.receiveAll(got.data(), got.size())); });
  EXPECT_TRUE(c.near.sendAll(lots.data(), lots.size()));
  reader.join();
  EXPECT_EQ(got, lots);
}

// A viewer on a slow link: a large send buffer at the device's end, a small
// receive buffer at the viewer's, read in small steps at a steady rate. Linux
// reports room to send only once a third of the send buffer is free, which at
// this rate takes twice the limit, though the reader never pauses for long.
// The reader stops after `stopAfter` bytes (or gets them all) and gives up
// after a generous bound.
TEST(SocketTest, ASendFailsOnlyWhenTheReaderTakesNothingForTheLimit) {
  constexpr auto kLimit = 500ms;
  struct Case {
    const char* what;
    double stopAfter;  // share of the payload read before the reader stops
    bool delivered;
  };
  const Case cases[] = {
      {"a reader that keeps reading gets everything", 1.0, true},
      {"a reader that stops is cut off", 0.4, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    Connection c = Connect();
    const int large = 4 << 20;
    const int small = 64 << 10;
    ASSERT_EQ(::setsockopt(c.near.descriptor(), SOL_SOCKET, SO_SNDBUF, &large, sizeof large), 0);
    ASSERT_EQ(::setsockopt(c.far.descriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    c.near.setSendTimeout(kLimit);
    // As large as the system allows, which differs between machines: the pace
    // follows from it.
    const auto buffer = static_cast<std::size_t>(IntOption(c.near, SOL_SOCKET, SO_SNDBUF));
    const std::size_t step = buffer / 256;
    const auto interval = std::chrono::duration_cast<std::chrono::microseconds>(6 * kLimit) / 256;
    std::vector<std::uint8_t> payload(buffer * 3 / 2);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 13 % 251);
    const auto stopAt = static_cast<std::size_t>(static_cast<double>(payload.size()) * test.stopAfter);

    std::vector<std::uint8_t> got;
    std::thread reader([&] {
      const auto start = std::chrono::steady_clock::now();
      const auto giveUp = start + 60s;
      std::vector<std::uint8_t> chunk(step);
      for (std::size_t i = 0; got.size() < stopAt; ++i) {
        std::this_thread::sleep_until(start + i * interval);
        const std::size_t want = std::min(step, stopAt - got.size());
        if (!c.far.receiveAllBy(chunk.data(), want, giveUp)) return;
        got.insert(got.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(want));
      }
    });
    auto sending = std::async(std::launch::async, [&] { return c.near.sendAll(payload.data(), payload.size()); });
    const bool ended = sending.wait_for(60s) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the send neither finished nor gave up";
    // Ends a send still waiting, and the reader's wait for bytes that will not come.
    ::shutdown(c.near.descriptor(), SHUT_RDWR);
    EXPECT_EQ(sending.get(), test.delivered);
    reader.join();
    if (test.delivered) {
      EXPECT_TRUE(got == payload) << got.size() << " of " << payload.size() << " bytes";
    }
  }
}

// A head and a body leave as one stream in order, however the kernel splits
// the sends (the large body fills the socket buffer many times over).
TEST(SocketTest, AHeadAndABodyArriveAsOneStreamInOrder) {
  for (const std::size_t bodyLength : {std::size_t{0}, std::size_t{1}, std::size_t{5000}, std::size_t{9u << 20}}) {
    SCOPED_TRACE(bodyLength);
    Connection c = Connect();
    c.near.setSendTimeout(5s);
    const std::uint8_t head[4] = {1, 2, 3, 4};
    std::vector<std::uint8_t> body(bodyLength);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i * 7 % 251);
    std::vector<std::uint8_t> expected(head, head + sizeof head);
    expected.insert(expected.end(), body.begin(), body.end());
    std::vector<std::uint8_t> got(expected.size());
    std::thread reader([&] { EXPECT_TRUE(c.far.receiveAll(got.data(), got.size())); });
    EXPECT_TRUE(c.near.sendAll(head, sizeof head, body.data(), body.size()));
    reader.join();
    EXPECT_EQ(got, expected);
  }
}

TEST(SocketTest, ReadingByADeadlineTakesWhatCameInTimeAndGivesUpOnTheRest) {
  Connection c = Connect();
  const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(c.far.sendAll(bytes, sizeof bytes));

  std::uint8_t whole[4] = {};
  EXPECT_TRUE(c.near.receiveAllBy(whole, sizeof whole, std::chrono::steady_clock::now() + 10s));
  EXPECT_EQ(whole[3], 4);
  // Two bytes are there, the other two never come.
  std::uint8_t partial[4] = {};
  EXPECT_FALSE(c.near.receiveAllBy(partial, sizeof partial, std::chrono::steady_clock::now() + 200ms));
  // A deadline already past reads nothing at all.
  EXPECT_FALSE(c.near.receiveAllBy(partial, 1, std::chrono::steady_clock::now() - 1ms));
}

TEST(SocketTest, AWaitOnTwoSocketsSaysWhichIsReadableAndAPeekLeavesTheBytesThere) {
  Connection first = Connect();
  Connection second = Connect();
  EXPECT_EQ(first.near.waitReadable(second.near, 0ms), 0);
  std::uint8_t byte = 0;
  EXPECT_EQ(first.near.peek(&byte, 1), -1);  // nothing there, and no wait

  ASSERT_TRUE(second.far.sendAll("x", 1));
  EXPECT_EQ(first.near.waitReadable(second.near, 10s), 2);
  ASSERT_TRUE(first.far.sendAll("A", 1));
  EXPECT_EQ(first.near.waitReadable(second.near, 10s), 1);  // this one first when both are

  ASSERT_EQ(first.near.peek(&byte, 1), 1);
  EXPECT_EQ(byte, 'A');
  byte = 0;
  ASSERT_TRUE(first.near.receiveAll(&byte, 1));
  EXPECT_EQ(byte, 'A');
  first.far.close();
  ASSERT_EQ(first.near.waitReadable(10s), 1);
  EXPECT_EQ(first.near.peek(&byte, 1), 0);
}

TEST(SocketTest, KeepAliveProbesAreSwitchedOnWithTheirTimes) {
  Connection c = Connect();
  EXPECT_EQ(IntOption(c.near, SOL_SOCKET, SO_KEEPALIVE), 0);
  ASSERT_TRUE(c.near.setKeepAlive(60s, 10s, 6));
  EXPECT_EQ(IntOption(c.near, SOL_SOCKET, SO_KEEPALIVE), 1);
  EXPECT_EQ(IntOption(c.near, IPPROTO_TCP, TCP_KEEPIDLE), 60);
  EXPECT_EQ(IntOption(c.near, IPPROTO_TCP, TCP_KEEPINTVL), 10);
  EXPECT_EQ(IntOption(c.near, IPPROTO_TCP, TCP_KEEPCNT), 6);
}

TEST(SocketTest, AConnectionThatIsNotMadeInTimeFailsAsTimedOut) {
  test_support::FullBacklogListener silent;
  ASSERT_TRUE(silent.full());
  Socket socket = Socket::tcp();
  auto connecting = std::async(std::launch::async, [&] {
    const bool connected = socket.connect(kLoopback, htons(silent.port()), 300ms);
    return connected ? 0 : errno;
  });
  // The system alone would keep trying for minutes.
  const bool ended = connecting.wait_for(30s) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the attempt is still waiting";
  if (!ended) ::shutdown(socket.descriptor(), SHUT_RDWR);
  EXPECT_EQ(connecting.get(), ETIMEDOUT);
}

TEST(SocketTest, AListenerBoundToLoopbackIsNotReachedOnAnotherLocalAddress) {
  Socket listener = Socket::tcp();
  ASSERT_TRUE(listener.bind(kLoopback, 0));
  ASSERT_TRUE(listener.listen(1));
  const std::uint16_t port = htons(listener.localPort());

  // Another address of this machine: one of its interfaces, or else another
  // loopback address, which a socket bound to 127.0.0.1 does not take either.
  std::uint32_t other = 0x0200007Fu;  // 127.0.0.2
  ifaddrs* interfaces = nullptr;
  ASSERT_EQ(::getifaddrs(&interfaces), 0);
  for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    const std::uint32_t address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
    if ((ntohl(address) >> 24) != 127) other = address;
  }
  ::freeifaddrs(interfaces);
  Socket elsewhere = Socket::tcp();
  EXPECT_FALSE(elsewhere.connect(other, port));
  Socket here = Socket::tcp();
  EXPECT_TRUE(here.connect(kLoopback, port));
}

}  // namespace
}  // namespace device::net
