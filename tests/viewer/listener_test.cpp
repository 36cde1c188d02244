#include "viewer/protocol/listener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "viewer/fake_device.h"
#include "viewer/protocol/connection.h"
#include "viewer/protocol/error.h"
#include "viewer/protocol/ipv4_address.h"

namespace lumivue::client {
namespace {

using namespace std::chrono_literals;

// The device connects out to a listening viewer and then answers as usual.
TEST(Listener, DeviceConnectsOut) {
  Listener listener = Listener::open(HostPort{"127.0.0.1", 0});
  ASSERT_NE(listener.port(), 0);

  std::thread device([port = listener.port()] {
    Socket socket = Socket::connectTo(resolveIPv4(HostPort{"127.0.0.1", port}), 2000ms);
    std::uint8_t command = 0;
    socket.receiveExact({&command, 1}, 2000ms);
    if (command != 0x41) return;
    const std::uint8_t reply[] = {0x0C, 0, 0, 0, 0x40, 1, 0, 0, 0xF0, 0, 0, 0, 0x08, 0, 0, 0};
    socket.sendAll(reply, 2000ms);
  });

  Connection connection(listener.acceptOne(5000ms), ConnectionOptions{2000ms, kMaxFrameBytes});
  const ScreenInfo info = connection.screenInfo();
  device.join();
  EXPECT_EQ(info.width, 320);
  EXPECT_EQ(info.height, 240);
  EXPECT_EQ(info.bitsPerPixel, 8);
}

// The device connects out from a port of the moment; only its address names it.
TEST(Listener, AcceptedDeviceIsNamedByItsAddress) {
  Listener listener = Listener::open(HostPort{"127.0.0.1", 0});
  Socket device = Socket::connectTo(resolveIPv4(HostPort{"127.0.0.1", listener.port()}), 2000ms);
  EXPECT_EQ(listener.acceptOne(5000ms).peerAddress(), "127.0.0.1");
}

TEST(Listener, NoDeviceTimesOut) {
  Listener listener = Listener::open(HostPort{"127.0.0.1", 0});
  try {
    listener.acceptOne(200ms);
    ADD_FAILURE() << "accepted a connection nobody made";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::TimedOut);
  }
}

TEST(Listener, PortInUseIsAnError) {
  Listener first = Listener::open(HostPort{"127.0.0.1", 0});
  EXPECT_THROW(Listener::open(HostPort{"127.0.0.1", first.port()}), ClientError);
}

}  // namespace
}  // namespace lumivue::client
