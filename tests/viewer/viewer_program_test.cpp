// lumivue-viewer as a program against lumivue-server on loopback: snapshots
// at every depth, the input commands, the live view, and the errors a user
// sees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/free_port.h"
#include "support/server_process.h"
#include "viewer/fake_device.h"
#include "viewer/png_reading.h"
#include "viewer/protocol/connection.h"
#include "viewer/protocol/frame_decoder.h"
#include "viewer/scoped_environment.h"
#include "viewer/screen_pictures.h"
#include "viewer/serving_device.h"
#include "viewer/window/viewer_session.h"
#include "viewer/window_pixels.h"

namespace lumivue::viewer {
namespace {

using client::RgbaImage;
using test_support::ProgramResult;
using test_support::RunProgram;
using test_support::ViewerProgram;
using Rgb = std::array<std::uint8_t, 3>;
using namespace std::chrono_literals;

Rgb rgbAt(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = image.at(x, y);
  return {p[0], p[1], p[2]};
}

bool isBlackOrWhite(const Rgb& c) { return c == Rgb{0, 0, 0} || c == Rgb{255, 255, 255}; }

// Black, white and the six full primaries and secondaries: every depth with
// colours keeps them exactly.
bool isPureColor(const Rgb& c) {
  return (c[0] == 0 || c[0] == 255) && (c[1] == 0 || c[1] == 255) && (c[2] == 0 || c[2] == 255);
}

bool isGrey(const Rgb& c) { return c[0] == c[1] && c[1] == c[2]; }

bool closeTo(const Rgb& a, const Rgb& b) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > 8) return false;
  }
  return true;
}

// Pictures taken over two connections agree in most pixels, not all: the
// device's state line tells whether a viewer is connected, about 1% of the
// screen, and may change between them.
constexpr int kAgreeingPercent = 95;

// How a picture at another depth must agree with the 16-bit one.
struct Agreement {
  std::function<bool(const Rgb& reference)> applies;
  std::function<bool(const Rgb& reference, const Rgb& other)> agrees;
  std::function<bool(const Rgb& other)> allowed;  // true for every pixel of the other picture
};

const Agreement kFullColor{[](const Rgb&) { return true; }, closeTo, [](const Rgb&) { return true; }};
const Agreement kPalette{isPureColor, [](const Rgb& a, const Rgb& b) { return a == b; },
                         [](const Rgb&) { return true; }};
const Agreement kBlackAndWhite{isBlackOrWhite, [](const Rgb& a, const Rgb& b) { return a == b; }, isBlackOrWhite};
const Agreement kFourGreys{
    isBlackOrWhite, [](const Rgb& a, const Rgb& b) { return a == b; },
    [](const Rgb& c) {
      return c == Rgb{0, 0, 0} || c == Rgb{128, 128, 128} || c == Rgb{192, 192, 192} || c == Rgb{255, 255, 255};
    }};
const Agreement kGrey{isBlackOrWhite, [](const Rgb& a, const Rgb& b) { return a == b; }, isGrey};

int percentAgreeing(const RgbaImage& a, const RgbaImage& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0;
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
    same += std::equal(&a.pixels[i], &a.pixels[i] + 4, &b.pixels[i]) ? 1 : 0;
  }
  return static_cast<int>(same * 100 / (a.pixels.size() / 4));
}

struct SnapshotCase {
  const char* name;
  std::vector<std::string> options;
  const Agreement* agreement;
};

class ViewerProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new test_support::ServerProcess(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(server_->listening());
    settled_ = settledScreen();
  }

  // The 16-bit picture of the server's screen, through a connection of our own.
  static RgbaImage grab() {
    client::Connection connection = client::Connection::open(client::HostPort{"127.0.0.1", server_->port()});
    return client::decodeFrame(connection.requestFrame(client::FrameRequest{}));
  }

  // A device just started listens before its screen is fully drawn: pictures
  // are compared once two in a row agree.
  static RgbaImage settledScreen() {
    RgbaImage previous = grab();
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::this_thread::sleep_for(100ms);
      RgbaImage current = grab();
      if (percentAgreeing(previous, current) >= kAgreeingPercent) return current;
      previous = std::move(current);
    }
    ADD_FAILURE() << "the device's screen did not settle";
    return previous;
  }
  void TearDown() override {
    for (const std::string& path : files_) std::remove(path.c_str());
  }

  static std::string device() { return "127.0.0.1:" + std::to_string(server_->port()); }

  std::string tempFile(const std::string& name) {
    files_.push_back(::testing::TempDir() + "lumivue_" + std::to_string(getpid()) + "_" + name + ".png");
    return files_.back();
  }

  static ProgramResult viewer(const std::vector<std::string>& arguments) {
    return RunProgram(ViewerProgram(), arguments, 60s);
  }

  std::optional<RgbaImage> snapshot(const std::string& name, std::vector<std::string> options) {
    const std::string path = tempFile(name);
    std::vector<std::string> arguments{"snapshot", device(), "--out", path};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProgramResult result = viewer(arguments);
    EXPECT_EQ(result.exitCode, 0) << name << ": " << result.output;
    return client::testing::readPng(path);
  }

  static test_support::ServerProcess* server_;
  RgbaImage settled_;
  std::vector<std::string> files_;
};

test_support::ServerProcess* ViewerProgramTest::server_ = nullptr;

TEST_F(ViewerProgramTest, SnapshotAtEveryDepthAgreesWithSixteenBits) {
  const auto reference = snapshot("16", {});
  ASSERT_TRUE(reference);
  ASSERT_EQ(reference->width, 240);
  ASSERT_EQ(reference->height, 320);

  const SnapshotCase cases[] = {
      {"bits 32", {"--bits", "32"}, &kFullColor},
      {"bits 24", {"--bits", "24"}, &kFullColor},
      {"bits 8", {"--bits", "8"}, &kPalette},
      {"bits 4", {"--bits", "4"}, &kPalette},
      {"bits 1", {"--bits", "1"}, &kBlackAndWhite},
      {"bits 8 grey", {"--bits", "8", "--grey"}, &kGrey},
      {"bits 4 grey", {"--bits", "4", "--grey"}, &kGrey},
      {"reduce 8", {"--reduce", "8"}, &kPalette},
      {"reduce 4", {"--reduce", "4"}, &kPalette},
      {"reduce 2", {"--reduce", "2"}, &kFourGreys},
      {"reduce 1", {"--reduce", "1"}, &kBlackAndWhite},
  };
  for (const SnapshotCase& c : cases) {
    const auto picture = snapshot(c.name, c.options);
    ASSERT_TRUE(picture) << c.name;
    ASSERT_EQ(picture->width, 240) << c.name;
    ASSERT_EQ(picture->height, 320) << c.name;
    int compared = 0;
    int agreed = 0;
    int notAllowed = 0;
    for (int y = 0; y < 320; ++y) {
      for (int x = 0; x < 240; ++x) {
        const Rgb before = rgbAt(*reference, x, y);
        const Rgb after = rgbAt(*picture, x, y);
        if (!c.agreement->allowed(after)) ++notAllowed;
        if (!c.agreement->applies(before)) continue;
        ++compared;
        if (c.agreement->agrees(before, after)) ++agreed;
      }
    }
    EXPECT_EQ(notAllowed, 0) << c.name;
    EXPECT_GE(compared, 1000) << c.name << ": too few pixels to compare";
    EXPECT_GE(agreed, compared * kAgreeingPercent / 100) << c.name << ": " << agreed << " of " << compared;
  }
}

// Compression and the unit it works in change the bytes on the wire, not the
// picture.
TEST_F(ViewerProgramTest, CompressedSnapshotsShowTheSamePicture) {
  const std::vector<std::vector<std::string>> depths = {
      {}, {"--bits", "32"}, {"--bits", "24", "--output-bits", "-24"}, {"--reduce", "4"}, {"--bits", "1"}};
  for (const auto& depth : depths) {
    const std::string name = ::testing::PrintToString(depth);
    auto compressedOptions = depth;
    compressedOptions.push_back("--compress");
    const auto plain = snapshot("plain", depth);
    const auto compressed = snapshot("compressed", compressedOptions);
    ASSERT_TRUE(plain && compressed) << name;
    EXPECT_GE(percentAgreeing(*plain, *compressed), kAgreeingPercent) << name;
  }
}

// On a server of its own, since input changes what the device shows; no
// Return or Escape, which would close the device's main dialog.
TEST_F(ViewerProgramTest, InputCommandsSucceed) {
  test_support::ServerProcess own;
  ASSERT_TRUE(own.listening());
  const std::string target = "127.0.0.1:" + std::to_string(own.port());
  const std::vector<std::vector<std::string>> commands = {
      {"tap", target, "120", "40"},    {"tap", target, "239", "319"}, {"key", target, "0x41"},
      {"key", target, "16", "--down"}, {"key", target, "16", "--up"}, {"type", target, "Hi, \xC3\xA9!"},
  };
  for (const auto& command : commands) {
    const ProgramResult result = viewer(command);
    EXPECT_EQ(result.exitCode, 0) << ::testing::PrintToString(command) << ": " << result.output;
    EXPECT_EQ(result.output, "") << ::testing::PrintToString(command);
  }
}

TEST_F(ViewerProgramTest, ErrorsExitNonzeroWithAMessage) {
  const std::string refused = "127.0.0.1:" + std::to_string(test_support::FreeLoopbackPort());
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"info", refused}, 1, "connection refused"},
      {{"tap", refused, "1", "1"}, 1, "connection refused"},
      {{"tap", device(), "240", "5"}, 1, "off the device's 240x320 screen"},
      {{"snapshot", device(), "--bits", "5"}, 2, "--bits must be"},
      {{"tap", device(), "ten", "5"}, 2, "X needs a number"},
      {{"key", device()}, 2, "key takes HOST[:PORT] VK"},
      {{"type", device(), "\xE2\x82\xAC"}, 2, "cannot type"},
      {{"frobnicate"}, 2, "unknown command"},
      {{"info", "[::1]:" + std::to_string(server_->port())}, 2, "is an IPv6 address: the device speaks IPv4 only"},
      {{"connect", "127.0.0.1:0"}, 2, "port 0 in \"127.0.0.1:0\""},
      {{}, 2, "no command given"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = viewer(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(c.arguments) << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos)
        << ::testing::PrintToString(c.arguments) << ": " << result.output;
    EXPECT_EQ(result.output.rfind("lumivue-viewer: ", 0), 0u) << result.output;
  }
}

// A device that accepts and then says nothing, or says what the protocol
// does not allow.
TEST_F(ViewerProgramTest, SilentOrWrongDeviceIsAnError) {
  {
    client::testing::FakeDevice silent([](client::testing::FakeDevice::Peer& peer) {
      if (peer.expect(1)) peer.holdUntilClosed();
    });
    const ProgramResult result = viewer({"info", "127.0.0.1:" + std::to_string(silent.port()), "--timeout", "300"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("no reply from the device within 300 ms"), std::string::npos) << result.output;
  }
  {
    client::testing::FakeDevice wrong([](client::testing::FakeDevice::Peer& peer) {
      const std::vector<std::uint8_t> reply{5, 0, 0, 0, 1, 2, 3, 4, 5};
      if (peer.expect(1)) peer.send(reply);
      peer.holdUntilClosed();
    });
    const ProgramResult result = viewer({"info", "127.0.0.1:" + std::to_string(wrong.port())});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("reply length 5 instead of 12"), std::string::npos) << result.output;
  }
}

// The device serves one viewer at a time; a second one is accepted and left
// waiting. It hears why, and is served once the first has gone.
TEST_F(ViewerProgramTest, SecondViewerHearsWhyItWaits) {
  std::optional<client::Connection> first(client::Connection::open(client::HostPort{"127.0.0.1", server_->port()}));
  ASSERT_EQ(first->screenInfo().width, 240);  // being served

  const ProgramResult waited = viewer({"info", device(), "--timeout", "3000"});
  EXPECT_EQ(waited.exitCode, 1) << waited.output;
  EXPECT_EQ(waited.standardError,
            "lumivue-viewer: waiting: the device serves one viewer at a time\n"
            "lumivue-viewer: screen info: no reply from the device within 3000 ms\n");

  std::promise<void> notice;
  std::future<void> noticed = notice.get_future();
  client::ConnectionOptions options;
  options.replyTimeout = 60s;
  options.onWaiting = [&, said = false]() mutable {
    if (!std::exchange(said, true)) notice.set_value();
  };
  auto second = std::async(std::launch::async, [&] {
    client::Connection connection = client::Connection::open(client::HostPort{"127.0.0.1", server_->port()}, options);
    return connection.screenInfo();
  });
  EXPECT_EQ(noticed.wait_for(20s), std::future_status::ready) << "no notice within 20 s";
  first.reset();
  EXPECT_EQ(second.get().height, 320);
}

class LiveViewProgramTest : public ViewerProgramTest {
 protected:
  client::testing::ScopedEnvironment driver_{"SDL_VIDEODRIVER", "offscreen"};
};

TEST_F(LiveViewProgramTest, ConnectShowsFramesAndEnds) {
  const ProgramResult result = viewer({"connect", device(), "--frames", "5", "--max-fps", "0", "--scale", "2"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("connected to " + device() + ": 240x320 at 16 bits per pixel"), std::string::npos)
      << result.output;
}

// The device hangs up after two frames, whichever side connected.
TEST_F(LiveViewProgramTest, ViewerReportsADeviceThatEndsTheConnection) {
  client::testing::resetDeviceScreen();
  const client::testing::ServingOptions leaving{2, false};
  {
    client::testing::ServingDevice device(leaving);
    const ProgramResult result = viewer({"connect", "127.0.0.1:" + std::to_string(device.port()), "--max-fps", "0"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.standardError.find("the device ended the connection\n"), std::string::npos) << result.output;
  }
  {
    const std::uint16_t port = test_support::FreeLoopbackPort();
    client::testing::ServingDevice device(client::testing::FakeDevice::ConnectOut{port}, leaving);
    const ProgramResult result = viewer({"listen", "127.0.0.1:" + std::to_string(port), "--max-fps", "0"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.standardError.find("the device ended the connection\n"), std::string::npos) << result.output;
  }
}

// listen waits for the device to connect out, then serves it as connect does.
TEST_F(LiveViewProgramTest, ListenTakesTheDevicesConnection) {
  client::testing::resetDeviceScreen();
  const std::uint16_t port = test_support::FreeLoopbackPort();
  client::testing::ServingDevice device(client::testing::FakeDevice::ConnectOut{port});
  const ProgramResult result = viewer({"listen", "127.0.0.1:" + std::to_string(port), "--frames", "3", "--bits", "8"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("waiting for the device on 127.0.0.1:" + std::to_string(port)), std::string::npos)
      << result.output;
  // Named by its address, not by the port it happened to connect from.
  EXPECT_NE(result.output.find("connected to 127.0.0.1: 240x320"), std::string::npos) << result.output;
  device.join();
  const auto requests = device.frameRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(device.commands().front(), 'A');
  EXPECT_EQ(requests[0].nBitCount, 8);
  EXPECT_EQ(requests[0].bNewReference, 1);
  EXPECT_EQ(requests[1].bNewReference, 0);
  EXPECT_EQ(requests[1].bDelta, 1);
}

// The window shows what a snapshot of the real server shows.
TEST_F(LiveViewProgramTest, WindowShowsTheServersScreen) {
  const RgbaImage& picture = settled_;
  const SdlVideo video;
  client::Connection connection = client::Connection::open(client::HostPort{"127.0.0.1", server_->port()});
  const client::ScreenInfo screen = connection.screenInfo();
  SessionSettings settings;
  settings.feed.maxFps = 0;
  ViewerSession session(video, std::move(connection), screen, settings);
  const auto matching = [&] {
    int same = 0;
    int total = 0;
    for (int y = 0; y < picture.height; y += 3) {
      for (int x = 0; x < picture.width; x += 3) {
        ++total;
        same += client::testing::windowPixel(session.window(), x, y) == rgbAt(picture, x, y) ? 1 : 0;
      }
    }
    return same >= total * kAgreeingPercent / 100;
  };
  bool shown = matching();
  bool running = true;
  for (int attempt = 0; attempt < 1000 && !shown && running; ++attempt) {
    running = session.step(10ms);
    shown = matching();
  }
  EXPECT_TRUE(running) << "the session ended early";
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace lumivue::viewer
