#include "viewer/protocol/connection.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "viewer/fake_device.h"
#include "viewer/protocol/error.h"
#include "viewer/protocol/request_encoding.h"

namespace lumivue::client {
namespace {

using testing::FakeDevice;
using testing::le32;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

ConnectionOptions shortTimeout() {
  ConnectionOptions options;
  options.replyTimeout = 200ms;
  return options;
}

Connection connectTo(const FakeDevice& device, const ConnectionOptions& options = shortTimeout()) {
  return Connection::open(HostPort{"127.0.0.1", device.port()}, options);
}

const Bytes kScreenReply{0x0C, 0, 0, 0, 0xF0, 0, 0, 0, 0x40, 0x01, 0, 0, 0x10, 0, 0, 0};

FrameRequest deltaRequest() {
  FrameRequest request;
  request.nBitCount = 16;
  request.bCompress = 1;
  request.bDelta = 1;
  return request;
}

TEST(Connection, ScreenInfo) {
  FakeDevice device([](FakeDevice::Peer& peer) {
    if (peer.expect(1)) peer.send(kScreenReply);
    peer.holdUntilClosed();
  });
  {
    Connection connection = connectTo(device);
    const ScreenInfo info = connection.screenInfo();
    EXPECT_EQ(info.width, 240);
    EXPECT_EQ(info.height, 320);
    EXPECT_EQ(info.bitsPerPixel, 16);
  }
  device.join();
  EXPECT_EQ(device.received(), Bytes{0x41});
}

// A reply that arrives one byte per segment is read the same as a whole one.
TEST(Connection, ReplyInManyPieces) {
  FakeDevice device([](FakeDevice::Peer& peer) {
    if (peer.expect(1)) peer.send(kScreenReply, 1);
    peer.holdUntilClosed();
  });
  Connection connection = connectTo(device);
  EXPECT_EQ(connection.screenInfo().width, 240);
}

TEST(Connection, HostNameIsResolved) {
  FakeDevice device([](FakeDevice::Peer& peer) {
    if (peer.expect(1)) peer.send(kScreenReply);
    peer.holdUntilClosed();
  });
  Connection connection = Connection::open(HostPort{"localhost", device.port()}, shortTimeout());
  EXPECT_EQ(connection.screenInfo().height, 320);
}

// Requests and replies stay in step across commands: an empty frame reply, a
// frame, then an input event, each answered in turn.
TEST(Connection, ConversationInStep) {
  const Bytes frame{9, 8, 7, 6, 5};
  FakeDevice device([&](FakeDevice::Peer& peer) {
    if (!peer.expect(25)) return;
    peer.send(le32(0));
    if (!peer.expect(25)) return;
    peer.send(concat({le32(5), frame}));
    if (!peer.expect(21)) return;
    peer.send(le32(1));
    peer.holdUntilClosed();
  });
  InputEvent tap;
  tap.uMsg = INPUT_TAP;
  tap.x = 100;
  tap.y = 200;
  {
    Connection connection = connectTo(device);
    EXPECT_TRUE(connection.requestFrame(deltaRequest()).empty());
    EXPECT_EQ(connection.requestFrame(deltaRequest()), frame);
    connection.sendInput(tap);
    EXPECT_TRUE(connection.usable());
  }
  device.join();
  EXPECT_EQ(device.received(),
            concat({encodeFrameRequest(deltaRequest()), encodeFrameRequest(deltaRequest()), encodeInputEvent(tap)}));
}

TEST(Connection, LargeFrameReplyArrivesWhole) {
  Bytes frame(3 * 1024 * 1024 + 17);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 31 + (i >> 12));
  FakeDevice device([&](FakeDevice::Peer& peer) {
    if (peer.expect(25)) peer.send(concat({le32(static_cast<std::uint32_t>(frame.size())), frame}), 65536);
    peer.holdUntilClosed();
  });
  Connection connection = connectTo(device);
  EXPECT_EQ(connection.requestFrame(deltaRequest()), frame);
}

enum class Command { Info, Frame, Input };

void issue(Connection& connection, Command command) {
  switch (command) {
    case Command::Info: connection.screenInfo(); break;
    case Command::Frame: connection.requestFrame(deltaRequest()); break;
    case Command::Input: connection.sendInput(InputEvent{}); break;
  }
}

std::size_t requestLength(Command command) {
  return command == Command::Info ? 1 : command == Command::Frame ? 25 : 21;
}

struct HostileCase {
  const char* name;
  Command command;
  Bytes reply;  // sent in answer; then the device closes
  ErrorKind kind;
};

// Replies the protocol does not allow, and replies cut off by a closing device.
TEST(Connection, HostileRepliesGiveErrors) {
  const HostileCase cases[] = {
      {"info: length 0", Command::Info, le32(0), ErrorKind::Protocol},
      {"info: length 8", Command::Info, concat({le32(8), Bytes(8)}), ErrorKind::Protocol},
      {"info: huge length", Command::Info, le32(0xFFFFFFFF), ErrorKind::Protocol},
      {"info: negative width", Command::Info, concat({le32(12), le32(0xFFFFFFFF), le32(320), le32(16)}),
       ErrorKind::Protocol},
      {"info: absurd height", Command::Info, concat({le32(12), le32(240), le32(70000), le32(16)}), ErrorKind::Protocol},
      {"info: zero depth", Command::Info, concat({le32(12), le32(240), le32(320), le32(0)}), ErrorKind::Protocol},
      {"info: record cut short", Command::Info, {0x0C, 0, 0, 0, 0xF0, 0}, ErrorKind::Broken},
      {"info: length cut short", Command::Info, {0x0C, 0}, ErrorKind::Broken},
      {"frame: length above the limit", Command::Frame, le32(kMaxFrameBytes + 1), ErrorKind::Protocol},
      {"frame: length 4 GiB", Command::Frame, le32(0xFFFFFFFF), ErrorKind::Protocol},
      {"frame: payload cut short", Command::Frame, concat({le32(100), Bytes(10, 0x55)}), ErrorKind::Broken},
      {"frame: closed before the length", Command::Frame, {}, ErrorKind::Broken},
      {"input: 2 instead of 1", Command::Input, le32(2), ErrorKind::Protocol},
      {"input: 0 instead of 1", Command::Input, le32(0), ErrorKind::Protocol},
      {"input: a length prefix", Command::Input, le32(0x0C), ErrorKind::Protocol},
      {"input: cut short", Command::Input, {0x01, 0x00}, ErrorKind::Broken},
  };
  for (const HostileCase& c : cases) {
    FakeDevice device([&](FakeDevice::Peer& peer) {
      if (peer.expect(requestLength(c.command))) peer.send(c.reply);
    });
    Connection connection = connectTo(device);
    try {
      issue(connection, c.command);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const ClientError& error) {
      EXPECT_EQ(error.kind(), c.kind) << c.name << ": " << error.what();
    }
    EXPECT_FALSE(connection.usable()) << c.name;
  }
}

// After an error the two sides may be out of step; later calls must not read
// a stale reply as their own.
TEST(Connection, UnusableAfterAnError) {
  FakeDevice device([](FakeDevice::Peer& peer) {
    if (!peer.expect(21)) return;
    peer.send(le32(7));
    peer.send(le32(1));  // would pass for the next acknowledgement
    peer.holdUntilClosed();
  });
  Connection connection = connectTo(device);
  EXPECT_THROW(connection.sendInput(InputEvent{}), ClientError);
  try {
    connection.sendInput(InputEvent{});
    ADD_FAILURE() << "a second request went out";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::Broken);
  }
}

TEST(Connection, SilentDeviceTimesOut) {
  for (const Command command : {Command::Info, Command::Frame, Command::Input}) {
    FakeDevice device([&](FakeDevice::Peer& peer) {
      if (peer.expect(requestLength(command))) peer.holdUntilClosed();
    });
    Connection connection = connectTo(device);
    try {
      issue(connection, command);
      ADD_FAILURE() << "no time-out";
    } catch (const ClientError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::TimedOut) << error.what();
    }
  }
}

// A device busy with another viewer accepts and says nothing. The viewer
// hears of it once, keeps waiting, and takes the reply when it comes; a later
// slow reply is no news.
TEST(Connection, LateFirstReplyIsNoticedOnce) {
  std::atomic<int> notices{0};
  std::promise<void> firstNotice;
  std::shared_future<void> noticed = firstNotice.get_future().share();
  FakeDevice device([&](FakeDevice::Peer& peer) {
    if (!peer.expect(1)) return;
    // Answers only once the viewer has said that it waits (or, on a fault,
    // after a bound well past that).
    noticed.wait_for(20s);
    peer.send(kScreenReply);
    if (peer.expect(25)) peer.holdUntilClosed();
  });
  ConnectionOptions options;
  options.replyTimeout = 20s;  // far beyond any honest wait in this test
  options.waitingNotice = 100ms;
  options.onWaiting = [&] {
    if (++notices == 1) firstNotice.set_value();
  };
  Connection connection = connectTo(device, options);
  EXPECT_EQ(connection.screenInfo().width, 240);
  EXPECT_EQ(notices, 1);

  // Longer than the notice, so that a second notice would come first.
  connection.setReplyTimeout(500ms);
  try {
    connection.requestFrame(deltaRequest());
    ADD_FAILURE() << "no time-out";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::TimedOut) << error.what();
  }
  EXPECT_EQ(notices, 1);
}

// After the notice the wait ends with the time-out counted from the request.
TEST(Connection, NoticedFirstReplyStillTimesOut) {
  FakeDevice device([](FakeDevice::Peer& peer) {
    if (peer.expect(1)) peer.holdUntilClosed();
  });
  int notices = 0;
  ConnectionOptions options;
  options.replyTimeout = 400ms;
  options.waitingNotice = 100ms;
  options.onWaiting = [&] { ++notices; };
  Connection connection = connectTo(device, options);
  try {
    connection.screenInfo();
    ADD_FAILURE() << "no time-out";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::TimedOut) << error.what();
    EXPECT_NE(std::string(error.what()).find("within 400 ms"), std::string::npos) << error.what();
  }
  EXPECT_EQ(notices, 1);
}

TEST(Connection, DeviceStallingMidReplyTimesOut) {
  FakeDevice device([](FakeDevice::Peer& peer) {
    if (peer.expect(25)) peer.send(concat({le32(1000), Bytes(400, 1)}));
    peer.holdUntilClosed();
  });
  Connection connection = connectTo(device);
  try {
    connection.requestFrame(deltaRequest());
    ADD_FAILURE() << "no time-out";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::TimedOut) << error.what();
  }
}

// A smaller limit refuses a reply before any of it is read.
TEST(Connection, ConfiguredFrameLimit) {
  FakeDevice device([](FakeDevice::Peer& peer) {
    if (peer.expect(25)) peer.send(concat({le32(65), Bytes(65, 0)}));
    peer.holdUntilClosed();
  });
  ConnectionOptions options = shortTimeout();
  options.maxFrameReply = 64;
  Connection connection = connectTo(device, options);
  EXPECT_THROW(connection.requestFrame(deltaRequest()), ClientError);
}

// Several requests on their way at once: the device reads all three before it
// answers, then answers in order in one piece; each reply is read by what was
// asked, the bare acknowledgement between two length-prefixed frames included.
TEST(Connection, PipelinedRepliesAreReadInOrder) {
  FrameRequest second = deltaRequest();
  second.nBitCount = 8;
  const InputEvent tap{0x201, 1, 10, 20, {3, 4}};
  const Bytes asked = concat({encodeFrameRequest(deltaRequest()), encodeInputEvent(tap), encodeFrameRequest(second)});
  FakeDevice device([&](FakeDevice::Peer& peer) {
    if (!peer.expect(asked.size())) return;
    peer.send(concat({le32(3), Bytes{7, 8, 9}, le32(1), le32(0)}));
    peer.holdUntilClosed();
  });
  Connection connection = connectTo(device);
  connection.sendFrameRequest(deltaRequest());
  connection.sendInputEvent(tap);
  connection.sendFrameRequest(second);
  EXPECT_EQ(connection.receiveFrameReply(), (Bytes{7, 8, 9}));
  connection.receiveInputAcknowledgement();
  EXPECT_EQ(connection.receiveFrameReply(), Bytes{});
  EXPECT_TRUE(connection.usable());
  connection.interrupt();
  device.join();
  EXPECT_EQ(device.received(), asked);
}

TEST(Connection, RefusedWhenNothingListens) {
  // A bound but not listening socket holds a port that refuses connections.
  const int holder = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size), 0);
  try {
    Connection::open(HostPort{"127.0.0.1", ntohs(address.sin_port)}, shortTimeout());
    ADD_FAILURE() << "connected";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::Refused) << error.what();
  }
  close(holder);
}

}  // namespace
}  // namespace lumivue::client
