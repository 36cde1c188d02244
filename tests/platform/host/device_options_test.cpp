#include "platform/host/device_options.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(DeviceOptionsTest, DefaultsAndEveryOption) {
  std::string error;
  auto defaults = device::parseDeviceOptions({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->config.listenPort, 1024);
  EXPECT_EQ(defaults->screen.width, 240);
  EXPECT_EQ(defaults->screen.height, 320);
  EXPECT_EQ(defaults->screen.bitsPerPixel, 16);
  EXPECT_FALSE(defaults->config.homeDirectory.empty());
  EXPECT_FALSE(defaults->testCard);
  auto card = device::parseDeviceOptions({"--test-card"}, error);
  ASSERT_TRUE(card) << error;
  EXPECT_TRUE(card->testCard);

  auto set = device::parseDeviceOptions({"--screen", "480x640x32", "--port", "5900", "--home", "/tmp/h", "--wallpaper",
                                         "w.png", "--window", "--loopback-only"},
                                        error);
  ASSERT_TRUE(set) << error;
  EXPECT_EQ(set->screen.width, 480);
  EXPECT_EQ(set->screen.bitsPerPixel, 32);
  EXPECT_EQ(set->config.listenPort, 5900);
  EXPECT_EQ(set->config.homeDirectory, "/tmp/h");
  EXPECT_EQ(set->wallpaperPath, "w.png");
  EXPECT_TRUE(set->window);
  EXPECT_TRUE(set->config.outboundLoopbackOnly);
}

TEST(DeviceOptionsTest, WhereTheDeviceListens) {
  constexpr std::uint32_t kLoopback = 0x0100007Fu;  // 127.0.0.1, network byte order
  struct Case {
    std::vector<std::string> arguments;
    std::uint32_t address;
  };
  const Case cases[] = {
      {{}, 0},
      {{"--listen", "0.0.0.0"}, 0},
      {{"--listen", "192.168.7.9"}, 0x0907A8C0u},
      {{"--loopback-only"}, kLoopback},
      {{"--loopback-only", "--listen", "127.0.0.1"}, kLoopback},
      {{"--listen", "127.0.0.5", "--loopback-only"}, 0x0500007Fu},
      {{"--display"}, kLoopback},
      {{"--display", ":1"}, kLoopback},
      {{"--display", ":1", "--listen", "0.0.0.0"}, 0},
      {{"--listen", "192.168.7.9", "--display"}, 0x0907A8C0u},
      {{"--wayland"}, kLoopback},
      {{"--wayland", "wayland-1", "--listen", "0.0.0.0"}, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = device::parseDeviceOptions(c.arguments, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->config.listenAddress, c.address) << ::testing::PrintToString(c.arguments);
  }
}

TEST(DeviceOptionsTest, WhichXDisplayIsServed) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> display;
    bool window;
  };
  const Case cases[] = {
      {{}, std::nullopt, false},
      {{"--display"}, "", true},
      {{"--display", "--no-window"}, "", false},
      {{"--display", ":1"}, ":1", true},
      {{"--no-window", "--display", ":1"}, ":1", false},
      {{"--window", "--display", "localhost:10.0"}, "localhost:10.0", true},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = device::parseDeviceOptions(c.arguments, error);
    ASSERT_TRUE(options) << error;
    const std::optional<device::ServedScreen> served =
        c.display ? std::optional(device::ServedScreen{"--display", *c.display}) : std::nullopt;
    EXPECT_EQ(options->served, served) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(options->window, c.window) << ::testing::PrintToString(c.arguments);
  }
}

TEST(DeviceOptionsTest, WhichWaylandCompositorIsServed) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> socket;
    bool window;
  };
  const Case cases[] = {
      {{}, std::nullopt, false},
      {{"--wayland"}, "", false},
      {{"--wayland", "--port", "5900"}, "", false},
      {{"--wayland", "wayland-1"}, "wayland-1", false},
      {{"--window", "--wayland", "/run/user/1000/wayland-0"}, "/run/user/1000/wayland-0", true},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = device::parseDeviceOptions(c.arguments, error);
    ASSERT_TRUE(options) << error;
    const std::optional<device::ServedScreen> served =
        c.socket ? std::optional(device::ServedScreen{"--wayland", *c.socket}) : std::nullopt;
    EXPECT_EQ(options->served, served) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(options->window, c.window) << ::testing::PrintToString(c.arguments);
  }
}

TEST(DeviceOptionsTest, ConnectionLimitsDefaultToTrustedServersValuesAndCanBeSet) {
  std::string error;
  auto defaults = device::parseDeviceOptions({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->config.sendTimeout, std::chrono::seconds(20));
  EXPECT_EQ(defaults->config.requestTimeout, std::chrono::seconds(30));
  EXPECT_EQ(defaults->config.keepAliveIdle, std::chrono::seconds(60));
  EXPECT_EQ(defaults->config.idleYield, std::chrono::seconds(60));
  EXPECT_EQ(defaults->config.connectTimeout, std::chrono::seconds(10));

  auto set = device::parseDeviceOptions({"--send-timeout", "3", "--request-timeout", "4", "--keepalive", "5",
                                         "--idle-yield", "6", "--connect-timeout", "7"},
                                        error);
  ASSERT_TRUE(set) << error;
  EXPECT_EQ(set->config.sendTimeout, std::chrono::seconds(3));
  EXPECT_EQ(set->config.requestTimeout, std::chrono::seconds(4));
  EXPECT_EQ(set->config.keepAliveIdle, std::chrono::seconds(5));
  EXPECT_EQ(set->config.idleYield, std::chrono::seconds(6));
  EXPECT_EQ(set->config.connectTimeout, std::chrono::seconds(7));
}

TEST(DeviceOptionsTest, DpiFollowsTheScreenUnlessChosen) {
  struct Case {
    std::vector<std::string> arguments;
    int dpi;
  };
  const Case cases[] = {
      {{}, 96},
      {{"--screen", "320x240x16"}, 96},
      {{"--screen", "176x220x16"}, 96},
      {{"--screen", "480x640x32"}, 192},
      {{"--screen", "640x480x32"}, 144},
      {{"--screen", "320x320x16"}, 96},
      {{"--screen", "1920x1080x16"}, 324},
      {{"--dpi", "131"}, 131},
      {{"--dpi", "48"}, 48},
      {{"--dpi", "768"}, 768},
      {{"--screen", "480x640x16", "--dpi", "96"}, 96},
      {{"--dpi", "144", "--screen", "480x640x16"}, 144},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = device::parseDeviceOptions(c.arguments, error);
    ASSERT_TRUE(options) << ::testing::PrintToString(c.arguments) << ": " << error;
    EXPECT_EQ(options->config.dpi, c.dpi) << ::testing::PrintToString(c.arguments);
  }
}

TEST(DeviceOptionsTest, BadDpiValuesAreRefusedNamingTheOption) {
  const std::vector<std::vector<std::string>> bad = {
      {"--dpi"},        {"--dpi", "0"},     {"--dpi", "47"},  {"--dpi", "769"}, {"--dpi", "-96"},
      {"--dpi", "+96"}, {"--dpi", "96dpi"}, {"--dpi", "1.5"}, {"--dpi", ""},    {"--dpi", "4294967392"},
  };
  for (const auto& arguments : bad) {
    std::string error;
    EXPECT_FALSE(device::parseDeviceOptions(arguments, error)) << ::testing::PrintToString(arguments);
    EXPECT_NE(error.find("--dpi"), std::string::npos) << error;
  }
}

TEST(DeviceOptionsTest, WindowScaleIsChosenOrLeftToTheDesktop) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<int> scale;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"--window"}, std::nullopt},
      {{"--window", "--scale", "1"}, 1},
      {{"--scale", "3", "--window"}, 3},
      {{"--scale", "8"}, 8},
      {{"--display"}, 1},
      {{"--display", "--scale", "2"}, 2},
      {{"--display", "--no-window"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = device::parseDeviceOptions(c.arguments, error);
    ASSERT_TRUE(options) << ::testing::PrintToString(c.arguments) << ": " << error;
    EXPECT_EQ(options->windowScale, c.scale) << ::testing::PrintToString(c.arguments);
  }
  const std::vector<std::vector<std::string>> bad = {
      {"--scale"}, {"--scale", "0"}, {"--scale", "9"}, {"--scale", "-2"}, {"--scale", "1.5"}, {"--scale", "2x"},
  };
  for (const auto& arguments : bad) {
    std::string error;
    EXPECT_FALSE(device::parseDeviceOptions(arguments, error)) << ::testing::PrintToString(arguments);
    EXPECT_NE(error.find("--scale"), std::string::npos) << error;
  }
}

TEST(DeviceOptionsTest, BadArgumentsAreRefusedWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {"--port"},
      {"--port", "65536"},
      {"--port", "12x"},
      {"--port", "-1"},
      {"--screen", "240x320"},
      {"--screen", "240x320x12"},
      {"--frobnicate"},
      {"--port", "0"},  // the chosen port could be told to nobody
      {"--listen", "localhost"},
      {"--listen", "10.1.2"},
      {"--listen"},
      {"--loopback-only", "--listen", "0.0.0.0"},
      {"--listen", "10.0.0.1", "--loopback-only"},
      {"--send-timeout", "0"},
      {"--request-timeout", "-3"},
      {"--keepalive", "1.5"},
      {"--keepalive", "86401"},
      {"--idle-yield", "0"},
      {"--idle-yield"},
      {"--connect-timeout", "x"},
      {"--connect-timeout", "86401"},
      {"--test-card", "--wallpaper", "w.png"},
      {"--display", "1"},  // not a display name
      {"--window", "--no-window"},
      {"--display", ":1", "--wayland"},  // two screens served
      {"--wayland", "--display"},
  };
  for (const auto& arguments : bad) {
    std::string error;
    EXPECT_FALSE(device::parseDeviceOptions(arguments, error)) << arguments[0];
    EXPECT_FALSE(error.empty());
  }
}

// Each screen that can be served has its line in the help, its description
// in the column of the others.
TEST(DeviceOptionsTest, TheHelpListsEveryScreenThatCanBeServed) {
  const std::string usage = device::deviceOptionsUsage();
  const std::size_t column = usage.find("this list") - usage.rfind('\n', usage.find("this list")) - 1;
  for (const std::string line : {"  --display [:N]", "  --wayland [SOCKET]"}) {
    const std::size_t at = usage.find("\n" + line + " ");
    ASSERT_NE(at, std::string::npos) << line;
    const std::size_t description = usage.find_first_not_of(' ', at + 1 + line.size());
    EXPECT_EQ(description - at - 1, column) << line;
  }
}

}  // namespace
