#include <gtest/gtest.h>

#include "platform/device_options.h"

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

TEST(DeviceOptionsTest, BadArgumentsAreRefusedWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {"--port"}, {"--port", "65536"}, {"--port", "12x"}, {"--port", "-1"},
      {"--screen", "240x320"}, {"--screen", "240x320x12"}, {"--frobnicate"},
  };
  for (const auto& arguments : bad) {
    std::string error;
    EXPECT_FALSE(device::parseDeviceOptions(arguments, error)) << arguments[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
