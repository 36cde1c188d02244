// The protocol through real sockets against the real listening worker.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <thread>

#include "loopback_device.h"
#include "net/server_thread.h"
#include "net/worker_state.h"
#include "platform/gfx/screen.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

std::uint32_t Le32(const Bytes& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

class CommandLoopTest : public LoopbackDevice {};

TEST_F(CommandLoopTest, ScreenInfoIsWidthHeightAndDepth) {
  RawViewer viewer(m_port);
  ASSERT_TRUE(viewer.connected());
  viewer.send({'A'});
  EXPECT_EQ(viewer.receive(16), (Bytes{
                                    0x0C, 0, 0, 0,     // reply length 12
                                    0xF0, 0, 0, 0,     // width 240
                                    0x40, 0x01, 0, 0,  // height 320
                                    0x10, 0, 0, 0,     // 16 bits per pixel
                                }));
  EXPECT_TRUE(viewer.silentFor(100ms));
}

TEST_F(CommandLoopTest, InputEventIsAnsweredWithOneWhateverTheEvent) {
  RawViewer viewer(m_port);
  for (std::uint8_t code : {std::uint8_t{0x00}, std::uint8_t{0x04}, std::uint8_t{0xFF}}) {
    Bytes request(21, 0x5A);  // the command, then 20 bytes of event
    request[0] = 'C';
    request[1] = code;  // event code 0x0200 + code
    request[2] = 0x02;
    request[3] = 0;
    request[4] = 0;
    viewer.send(request);
    EXPECT_EQ(viewer.receive(4), (Bytes{1, 0, 0, 0}));
  }
  EXPECT_TRUE(viewer.silentFor(100ms));
}

TEST_F(CommandLoopTest, UnknownBytesAreSkippedWithoutReply) {
  RawViewer viewer(m_port);
  viewer.send({'a', 0x00, 'b', 'z', 0xFF});
  EXPECT_TRUE(viewer.silentFor(200ms));
  viewer.send({'A'});
  const Bytes reply = viewer.receive(16);
  ASSERT_EQ(reply.size(), 16u);
  EXPECT_EQ(Le32(reply, 0), 12u);
  EXPECT_TRUE(viewer.silentFor(100ms));
}

TEST_F(CommandLoopTest, FrameRequestOfLengthZeroClosesWithoutReply) {
  RawViewer viewer(m_port);
  viewer.send({'B', 0, 0, 0, 0});
  EXPECT_TRUE(viewer.closedWithin(5s));
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_WAITING));
}

TEST_F(CommandLoopTest, RequestSplitAcrossSegmentsIsServedAsWhole) {
  RawViewer whole(m_port);
  whole.send(FrameRequestBytes(16, 0, false, false, false));
  const Bytes expected = whole.receiveReply();
  ASSERT_EQ(expected.size(), 153644u);
  whole.close();
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_WAITING));

  RawViewer split(m_port);
  const Bytes request = FrameRequestBytes(16, 0, false, false, false);
  // Command byte, the length in two pieces, then the record as 7 + 13.
  for (auto [from, to] : {std::pair{0, 1}, {1, 3}, {3, 5}, {5, 12}, {12, 25}}) {
    split.send(Bytes(request.begin() + from, request.begin() + to));
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(split.receiveReply(), expected);
}

TEST_F(CommandLoopTest, ViewerVanishingMidRequestLeavesTheServerServing) {
  const std::vector<Bytes> cutShort = {
      {'B', 20, 0},                     // inside the length
      {'B', 20, 0, 0, 0, 16, 0, 0, 0},  // inside the record
      {'C', 0, 1, 0, 0, 0x41},          // inside an input event
  };
  for (const Bytes& partial : cutShort) {
    RawViewer viewer(m_port);
    viewer.send(partial);
    viewer.close();
    ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_WAITING));
  }
  RawViewer next(m_port);
  next.send({'A'});
  EXPECT_EQ(next.receive(4), (Bytes{12, 0, 0, 0}));
}

TEST_F(CommandLoopTest, LongFrameRequestBodyIsReadAndIgnoredBeyondTheRecord) {
  RawViewer viewer(m_port);
  Bytes request = FrameRequestBytes(8, 0, false, false, false);
  const std::uint32_t length = 20 + 100000;
  std::memcpy(request.data() + 1, &length, 4);
  request.resize(request.size() + 100000, 0xEE);
  viewer.send(request);
  EXPECT_EQ(viewer.receiveReply().size(), 77864u);
  viewer.send({'A'});
  EXPECT_EQ(viewer.receive(4), (Bytes{12, 0, 0, 0}));
}

TEST_F(CommandLoopTest, HugeFrameRequestLengthCostsNoMemoryAndEndsWithTheViewer) {
  RawViewer viewer(m_port);
  viewer.send({'B', 0xFF, 0xFF, 0xFF, 0xFF, 16, 0, 0, 0});
  EXPECT_TRUE(viewer.silentFor(200ms));
  viewer.close();
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_WAITING));
}

TEST_F(CommandLoopTest, ShortFrameRequestCountsMissingFieldsAsZero) {
  RawViewer viewer(m_port);
  viewer.send({'B', 4, 0, 0, 0, 16, 0, 0, 0});  // only nBitCount 16
  EXPECT_EQ(viewer.receiveReply().size(), 153644u);
}

TEST_F(CommandLoopTest, FrameRequestsThatDescribeNoFrameGetTheEmptyReply) {
  RawViewer viewer(m_port);
  const std::pair<std::int32_t, std::int32_t> invalid[] = {
      {0, 0},       {2, 0},  {3, 0},  {12, 0},  {-8, 0},  {0x00010008, 0},
      {INT_MIN, 0}, {24, 0}, {24, 3}, {24, 16}, {24, 32}, {24, INT_MIN},
  };
  for (auto [bits, output] : invalid) {
    viewer.send(FrameRequestBytes(bits, output, true, true, false));
    EXPECT_EQ(viewer.receive(4), (Bytes{0, 0, 0, 0})) << bits << "/" << output;
  }
  EXPECT_TRUE(viewer.silentFor(100ms));
}

TEST_F(CommandLoopTest, ReportsConnectedViewerAndWaitingAgain) {
  RawViewer viewer(m_port);
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_CONNECTED));
  EXPECT_EQ(m_reports.back().status, u"Client 127.0.0.1 is connected");
  viewer.close();
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_WAITING));
  EXPECT_EQ(m_reports.back().status, u"Waiting for connection...");
}

TEST_F(CommandLoopTest, SecondViewerWaitsInTheBacklogUntilTheFirstLeaves) {
  RawViewer first(m_port);
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_CONNECTED));
  RawViewer second(m_port);
  second.send({'A'});
  EXPECT_TRUE(second.silentFor(300ms));
  first.send({'A'});
  EXPECT_EQ(first.receive(16).size(), 16u);
  first.close();
  EXPECT_EQ(second.receive(16).size(), 16u);
}

TEST_F(CommandLoopTest, ClearedRunningFlagStopsAnIdleListener) {
  g_bServerRunning.store(0);
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_STOPPED));
  EXPECT_EQ(m_reports.back().status, u"");
  EXPECT_TRUE(m_server->wait(2000ms));
}

TEST_F(CommandLoopTest, ForcedEndCutsAServedViewerOff) {
  RawViewer viewer(m_port);
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_CONNECTED));
  g_bServerRunning.store(0);
  EXPECT_FALSE(m_server->wait(300ms));  // serving: the flag is not looked at
  m_server->terminate();
  EXPECT_TRUE(m_server->finished());
  EXPECT_TRUE(viewer.closedWithin(2s));
}

TEST_F(CommandLoopTest, PortInUseStopsTheListenerAtOnce) {
  StopListener();
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_STOPPED));
  const int blocker = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(m_port);
  ASSERT_EQ(::bind(blocker, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(blocker, 1), 0);

  const std::size_t before = m_reports.size();
  g_bServerRunning.store(1);
  m_server = device::Thread::start(ServerThread, &m_device);
  ASSERT_TRUE(WaitForReport(WORKER_LISTENER, LISTEN_STOPPED));
  ASSERT_EQ(m_reports.size(), before + 1);  // the first and only report
  const std::string port = std::to_string(m_port);
  EXPECT_EQ(m_reports.back().status,
            u"Not listening: port " + std::u16string(port.begin(), port.end()) + u" is in use.");
  ::close(blocker);
}

}  // namespace
