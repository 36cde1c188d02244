// What the device says on stderr, and where it can be reached: the line it
// starts with, a port already taken, a home folder it cannot use, the reason
// it switches off, and a device limited to loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "device_layout.h"
#include "support/free_port.h"
#include "support/server_process.h"
#include "viewer/protocol/error.h"
#include "wire_viewer.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kVkReturn = 0x0D;
constexpr std::uint8_t kVkEscape = 0x1B;

bool Connects(std::uint32_t address, std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_addr.s_addr = address;
  remote.sin_port = htons(port);
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0;
  ::close(fd);
  return connected;
}

// An address of this machine other than 127.0.0.1: one of its interfaces,
// or else another loopback address.
std::uint32_t AnotherLocalAddress() {
  std::uint32_t other = htonl(0x7F000002);
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return other;
  for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    const std::uint32_t address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
    if ((ntohl(address) >> 24) != 127) other = address;
  }
  ::freeifaddrs(interfaces);
  return other;
}

TEST(DeviceConsoleTest, TheFirstLineSaysWhereTheDeviceListensItsHomeAndItsScreen) {
  test_support::ServerProcess server({"--screen", "320x240x32"});
  ASSERT_TRUE(server.listening()) << server.output();
  const std::string line = "lumivue-server: listening on 127.0.0.1:" + std::to_string(server.port()) + "; home " +
                           server.home() + "; screen 320x240x32\n";
  EXPECT_TRUE(server.waitForOutput(line)) << server.output();
  EXPECT_EQ(server.output().find("lumivue-server:"), server.output().find(line)) << "not the first line";
}

TEST(DeviceConsoleTest, ALoopbackOnlyDeviceIsNotReachedOnAnotherLocalAddress) {
  test_support::ServerProcess server;  // started with --loopback-only
  ASSERT_TRUE(server.listening()) << server.output();
  EXPECT_FALSE(Connects(AnotherLocalAddress(), server.port()));
  EXPECT_TRUE(Connects(htonl(INADDR_LOOPBACK), server.port()));
}

TEST(DeviceConsoleTest, APortAlreadyTakenIsSaidOnStderrAndOnTheStateLine) {
  test_support::ServerProcess first;
  ASSERT_TRUE(first.listening()) << first.output();
  test_support::ServerProcess second({}, {}, first.port());
  const std::string error =
      "lumivue-server: cannot listen on 127.0.0.1:" + std::to_string(first.port()) +
      ": Address already in use (another device or program has that port); the device is not listening";
  EXPECT_TRUE(second.waitForOutput(error)) << second.output();
  EXPECT_EQ(second.output().find("listening on"), std::string::npos) << second.output();
  // The first device goes on serving.
  app_test::WireViewer viewer = app_test::WireViewer::Connect(first.port());
  EXPECT_TRUE(app_test::ShowsADialog(viewer.SettledDialog()));
  EXPECT_EQ(second.stop(), 0);
}

TEST(DeviceConsoleTest, ClosingTheMainDialogSwitchesTheDeviceOffAndSaysWhy) {
  const struct {
    const char* what;
    void (*close)(app_test::WireViewer&);
  } cases[] = {
      {"caption ok", [](app_test::WireViewer& v) { v.Tap(app_test::CaptionOk()); }},
      {"Enter", [](app_test::WireViewer& v) { v.Key(kVkReturn); }},
      {"Escape", [](app_test::WireViewer& v) { v.Key(kVkEscape); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ServerProcess server;
    ASSERT_TRUE(server.listening()) << server.output();
    {
      app_test::WireViewer viewer = app_test::WireViewer::Connect(server.port());
      ASSERT_TRUE(app_test::ShowsADialog(viewer.SettledDialog()));
      try {
        c.close(viewer);
      } catch (const lumivue::client::ClientError&) {
        // The device may switch off before it answers the event.
      }
    }
    EXPECT_TRUE(server.waitForOutput(
        "lumivue-server: the main dialog was closed (its ok, Enter or Escape); switching the device off\n"))
        << server.output();
    EXPECT_EQ(server.stop(), 0);
  }
}

TEST(DeviceConsoleTest, AStopSignalIsSaidAsSuch) {
  test_support::ServerProcess server;
  ASSERT_TRUE(server.listening()) << server.output();
  EXPECT_EQ(server.stop(), 0);
  EXPECT_NE(server.output().find("lumivue-server: asked to stop; switching the device off\n"), std::string::npos)
      << server.output();
}

TEST(DeviceConsoleTest, AHomeFolderThatCannotBeUsedRefusesTheStart) {
  test_support::TemporaryFolder folder;
  const std::string file = folder.path() + "/a-file";
  std::ofstream(file) << "not a folder";
  const struct {
    std::string home;
    const char* why;  // null: whatever the system says
  } cases[] = {
      {file + "/home", "Not a directory"},
      {file, nullptr},
      {"", "no folder named"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home);
    const std::uint16_t port = test_support::FreeLoopbackPort();
    const test_support::ProgramResult result = test_support::RunProgram(
        test_support::ServerProgram(), {"--port", std::to_string(port), "--home", c.home}, 30s);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("lumivue-server: cannot use the home folder '" + c.home + "': "), std::string::npos)
        << result.output;
    if (c.why != nullptr) {
      EXPECT_NE(result.output.find(c.why), std::string::npos) << result.output;
    }
    EXPECT_FALSE(test_support::PortIsListening(port));
  }
}

}  // namespace
