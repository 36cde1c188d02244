// Pixels in the layouts a display may use come out in the served formats.
#include "platform/xdisplay/x_pixel_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(XPixelLayoutTest, RowsComeOutInTheServedFormats) {
  struct Case {
    const char* name;
    device::XPixelLayout layout;
    Bytes image;   // two pixels: pure red, then (0x12, 0x34, 0x56) or its nearest
    Bytes served;  // the same two as served
  };
  const Case cases[] = {
      {"24-bit, least significant byte first, padding byte set",
       {},
       {0x00, 0x00, 0xFF, 0xAB, 0x56, 0x34, 0x12, 0xCD},
       {0x00, 0x00, 0xFF, 0x00, 0x56, 0x34, 0x12, 0x00}},
      {"24-bit, most significant byte first",
       {32, 32, 0xFF0000, 0x00FF00, 0x0000FF, true},
       {0x00, 0xFF, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56},
       {0x00, 0x00, 0xFF, 0x00, 0x56, 0x34, 0x12, 0x00}},
      {"24-bit, red and blue swapped",
       {32, 32, 0x0000FF, 0x00FF00, 0xFF0000, false},
       {0xFF, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x00},
       {0x00, 0x00, 0xFF, 0x00, 0x56, 0x34, 0x12, 0x00}},
      {"30-bit, ten bits a component",
       {32, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, false},
       {0x00, 0x00, 0xF0, 0x3F, 0x59, 0x41, 0x83, 0x04},
       {0x00, 0x00, 0xFF, 0x00, 0x56, 0x34, 0x12, 0x00}},
      {"16-bit RGB565 as it is",
       {16, 32, 0xF800, 0x07E0, 0x001F, false},
       {0x00, 0xF8, 0xAA, 0x11},
       {0x00, 0xF8, 0xAA, 0x11}},
      {"16-bit, most significant byte first",
       {16, 32, 0xF800, 0x07E0, 0x001F, true},
       {0xF8, 0x00, 0x11, 0xAA},
       {0x00, 0xF8, 0xAA, 0x11}},
      {"15-bit, five bits each",
       {16, 32, 0x7C00, 0x03E0, 0x001F, false},
       {0x00, 0x7C, 0xCA, 0x08},
       {0x00, 0xF8, 0x8A, 0x11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(device::unservableReason(c.layout).empty());
    Bytes served(c.served.size(), 0xEE);
    device::convertRow(c.layout, c.image.data(), served.data(), 2);
    EXPECT_EQ(served, c.served);
  }
}

TEST(XPixelLayoutTest, OnlyImagesInAServedFormatAreServedWhereTheyLand) {
  const device::XPixelLayout served32{};
  const device::XPixelLayout served16{16, 16, 0xF800, 0x07E0, 0x001F, false};
  EXPECT_TRUE(device::servedAsIs(served32, 5));
  EXPECT_TRUE(device::servedAsIs(served16, 5));
  EXPECT_FALSE(device::servedAsIs({16, 32, 0xF800, 0x07E0, 0x001F, false}, 5)) << "rows padded to 32 bits";
  EXPECT_TRUE(device::servedAsIs({16, 32, 0xF800, 0x07E0, 0x001F, false}, 6));
  EXPECT_FALSE(device::servedAsIs({32, 32, 0xFF0000, 0x00FF00, 0x0000FF, true}, 5)) << "bytes the other way";
  EXPECT_FALSE(device::servedAsIs({32, 32, 0x0000FF, 0x00FF00, 0xFF0000, false}, 5)) << "red and blue swapped";
  EXPECT_FALSE(device::servedAsIs({16, 16, 0x7C00, 0x03E0, 0x001F, false}, 5)) << "15-bit";
}

TEST(XPixelLayoutTest, OnlyTrueColourAtSixteenOrThirtyTwoBitsIsServed) {
  const device::XPixelLayout unservable[] = {
      {8, 32, 0xE0, 0x1C, 0x03, false},
      {24, 32, 0xFF0000, 0x00FF00, 0x0000FF, false},
      {32, 32, 0, 0, 0, false},
      {32, 32, 0xF0F000, 0x00FF00, 0x0000FF, false},
      {32, 4, 0xFF0000, 0x00FF00, 0x0000FF, false},
  };
  for (const auto& layout : unservable) EXPECT_FALSE(device::unservableReason(layout).empty());
}

TEST(XPixelLayoutTest, RowsArePaddedAsTheDisplaySays) {
  EXPECT_EQ(device::imageStride({32, 32}, 5), 20U);
  EXPECT_EQ(device::imageStride({16, 32, 0xF800, 0x07E0, 0x001F}, 5), 12U);
  EXPECT_EQ(device::imageStride({16, 16, 0xF800, 0x07E0, 0x001F}, 5), 10U);
}

}  // namespace
