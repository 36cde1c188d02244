// The device's DPI: which DPI a screen gets by default, and how lengths
// designed at 96 dpi scale to it.
#include "platform/core/dpi.h"

#include <gtest/gtest.h>

#include "platform/core/device_config.h"

namespace {

// The dialogs are upright 240x320 ones: a wide screen is as high as they
// can grow, a tall one as wide.
TEST(DpiTest, DefaultIsTheLargestAtWhichTheDialogsFit) {
  const struct {
    int width;
    int height;
    int dpi;
  } cases[] = {
      {240, 320, 96},    {320, 240, 96},
      {176, 220, 96},    {1, 1, 96},
      {480, 640, 192},   {640, 480, 144},
      {480, 800, 192},   {320, 320, 96},
      {243, 400, 97},    {600, 800, 240},
      {1080, 1920, 432}, {1920, 1080, 324},
      {1600, 1000, 300}, {8192, 8192, device::kMaxDpi},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(device::defaultDpi(c.width, c.height), c.dpi) << c.width << "x" << c.height;
  }
}

TEST(DpiTest, LengthsScaleToTheNearestPixel) {
  const struct {
    int pixels;
    int dpi;
    int scaled;
  } cases[] = {
      {1, 96, 1},  {26, 96, 26},  {-7, 96, -7},  {1, 192, 2},   {13, 192, 26}, {-3, 192, -6}, {0, 192, 0},
      {1, 144, 2}, {13, 144, 20}, {11, 144, 17}, {16, 128, 21}, {1, 48, 1},    {26, 48, 13},  {11, 768, 88},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(device::scaleToDpi(c.pixels, c.dpi), c.scaled) << c.pixels << " at " << c.dpi;
  }
}

TEST(DpiTest, TheDeviceScalesByItsConfiguredDpi) {
  const device::DeviceConfig saved = device::config();
  EXPECT_EQ(device::deviceDpi(), device::kBaseDpi);
  EXPECT_EQ(device::atDeviceDpi(26), 26);
  device::DeviceConfig vga = saved;
  vga.dpi = 192;
  device::setConfig(vga);
  EXPECT_EQ(device::deviceDpi(), 192);
  EXPECT_EQ(device::atDeviceDpi(26), 52);
  device::setConfig(saved);
}

}  // namespace
