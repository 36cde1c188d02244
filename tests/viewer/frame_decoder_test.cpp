#include "viewer/protocol/frame_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "viewer/frame_builder.h"
#include "viewer/protocol/error.h"
#include "viewer/protocol/frame_layout.h"

namespace lumivue::client {
namespace {

using testing::Bgra;
using testing::buildFrame;
using testing::greyRamp;
using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

std::vector<Rgba> pixelsOf(const RgbaImage& image) {
  std::vector<Rgba> pixels;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.at(x, y);
      pixels.push_back({p[0], p[1], p[2], p[3]});
    }
  }
  return pixels;
}

// Written out byte for byte: the bottom row comes first in the data.
TEST(FrameDecoder, RowsAreStoredBottomUp) {
  const Bytes frame{
      40,   0,    0,    0,                                                     // header length
      1,    0,    0,    0,                                                     // width 1
      2,    0,    0,    0,                                                     // height 2
      1,    0,                                                                 // planes
      24,   0,                                                                 // bits per pixel
      0,    0,    0,    0,                                                     // no row compression
      8,    0,    0,    0,                                                     // image size
      0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // no colour table
      0x11, 0x22, 0x33, 0x00,                                                  // bottom row: blue, green, red, padding
      0x44, 0x55, 0x66, 0x00,                                                  // top row
  };
  const RgbaImage image = decodeFrame(frame);
  ASSERT_EQ(image.width, 1);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(pixelsOf(image), (std::vector<Rgba>{{0x66, 0x55, 0x44, 255}, {0x33, 0x22, 0x11, 255}}));
}

struct DepthCase {
  const char* name;
  int width;
  int height;
  int bitCount;
  std::vector<Bgra> table;
  std::vector<Bytes> rowsTopDown;
  std::vector<Rgba> expected;  // top-down, left to right
};

std::vector<Bgra> sixteenColors() {
  std::vector<Bgra> table;
  for (int i = 0; i < 16; ++i) {
    table.push_back(
        {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(16 * i), static_cast<std::uint8_t>(255 - i), 0x77});
  }
  return table;
}

std::vector<Bgra> distinctColors() {
  std::vector<Bgra> table;
  for (int i = 0; i < 256; ++i) {
    table.push_back(
        {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i ^ 0x55), 0});
  }
  return table;
}

std::vector<DepthCase> depthCases() {
  const Rgba a{0x30, 0x20, 0x10, 255};
  const Rgba b{0xC0, 0xB0, 0xA0, 255};
  return {
      // Ten pixels span two bytes, leftmost in the top bit; the six unused
      // low bits of the second byte are set and must be ignored.
      {"1 bit",
       10,
       2,
       1,
       {{0x10, 0x20, 0x30, 0}, {0xA0, 0xB0, 0xC0, 0}},
       {{0b10000000, 0b01111111}, {0b01111111, 0b10111111}},
       {b, a, a, a, a, a, a, a, a, b,  //
        a, b, b, b, b, b, b, b, b, a}},
      // Three pixels: high nibble first, the low nibble of byte 2 unused.
      {"4 bits",
       3,
       1,
       4,
       sixteenColors(),
       {{0x5A, 0xF3}},
       {{250, 80, 5, 255}, {245, 160, 10, 255}, {240, 240, 15, 255}}},
      {"8 bits",
       2,
       2,
       8,
       distinctColors(),
       {{0x00, 0xFF}, {0x80, 0x01}},
       {{0x55, 255, 0, 255}, {0xAA, 0, 255, 255}, {0xD5, 127, 128, 255}, {0x54, 254, 1, 255}}},
      // Red in bits 10-14, green 5-9, blue 0-4; bit 15 plays no part.
      {"16 bits",
       3,
       2,
       16,
       {},
       {{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x80}, {0x10, 0x42, 0x21, 0x04, 0xFF, 0x7F}},
       {{255, 0, 0, 255},
        {0, 255, 0, 255},
        {0, 0, 255, 255},
        {132, 132, 132, 255},
        {8, 8, 8, 255},
        {255, 255, 255, 255}}},
      {"24 bits",
       2,
       2,
       24,
       {},
       {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}},
       {{3, 2, 1, 255}, {6, 5, 4, 255}, {9, 8, 7, 255}, {12, 11, 10, 255}}},
      // The fourth byte is not alpha.
      {"32 bits", 2, 1, 32, {}, {{1, 2, 3, 0xEE, 4, 5, 6, 0x00}}, {{3, 2, 1, 255}, {6, 5, 4, 255}}},
      {"8-bit grey", 3, 1, 8, greyRamp(256), {{0, 77, 255}}, {{0, 0, 0, 255}, {77, 77, 77, 255}, {255, 255, 255, 255}}},
      {"4-bit grey", 2, 1, 4, greyRamp(16), {{0x1F}}, {{17, 17, 17, 255}, {255, 255, 255, 255}}},
      {"1-bit grey", 2, 1, 1, greyRamp(2), {{0b01000000}}, {{0, 0, 0, 255}, {255, 255, 255, 255}}},
  };
}

TEST(FrameDecoder, EachDepth) {
  for (const DepthCase& c : depthCases()) {
    const RgbaImage image = decodeFrame(buildFrame(c.width, c.height, c.bitCount, c.table, c.rowsTopDown));
    ASSERT_EQ(image.width, c.width) << c.name;
    ASSERT_EQ(image.height, c.height) << c.name;
    EXPECT_EQ(pixelsOf(image), c.expected) << c.name;
  }
}

// Sizes of whole-screen frames of a 240x320 device.
TEST(FrameLayout, ScreenSizedFrames) {
  struct Case {
    int bitCount;
    std::size_t length;
    std::size_t pixelOffset;
    std::size_t stride;
  };
  for (const Case c : {Case{1, 10288, 48, 32}, Case{4, 38504, 104, 120}, Case{8, 77864, 1064, 240},
                       Case{16, 153644, 44, 480}, Case{24, 230444, 44, 720}, Case{32, 307244, 44, 960}}) {
    Bytes frame = buildFrame(240, 320, c.bitCount, {}, {});
    frame.resize(c.length);
    const FrameLayout layout = parseFrameLayout(frame);
    EXPECT_EQ(layout.pixelOffset, c.pixelOffset) << c.bitCount;
    EXPECT_EQ(layout.stride, c.stride) << c.bitCount;
    EXPECT_EQ(layout.width, 240);
    EXPECT_EQ(layout.height, 320);
  }
}

TEST(FrameLayout, StrideRoundsUpToWholeWords) {
  EXPECT_EQ(parseFrameLayout(buildFrame(241, 1, 1, greyRamp(2), {Bytes(31)})).stride, 32u);
  EXPECT_EQ(parseFrameLayout(buildFrame(9, 1, 4, greyRamp(16), {Bytes(5)})).stride, 8u);
}

void putLe32(Bytes& frame, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) frame[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(FrameDecoder, RejectsHostileFrames) {
  // A valid 2x2 frame at 16 bits, 60 bytes, bent one way at a time.
  const Bytes valid = buildFrame(2, 2, 16, {}, {Bytes(4, 1), Bytes(4, 2)});
  ASSERT_NO_THROW(decodeFrame(valid));
  struct Case {
    const char* name;
    std::function<void(Bytes&)> bend;
  };
  const Case cases[] = {
      {"empty", [](Bytes& f) { f.clear(); }},
      {"header cut short", [](Bytes& f) { f.resize(39); }},
      {"header length 12", [](Bytes& f) { putLe32(f, 0, 12); }},
      {"header length 124", [](Bytes& f) { putLe32(f, 0, 124); }},
      {"bit count 2", [](Bytes& f) { f[14] = 2; }},
      {"bit count 0", [](Bytes& f) { f[14] = 0; }},
      {"bit count 15", [](Bytes& f) { f[14] = 15; }},
      {"bit count 16 + 256", [](Bytes& f) { f[15] = 1; }},
      {"bit fields", [](Bytes& f) { putLe32(f, 16, 3); }},
      {"width 0", [](Bytes& f) { putLe32(f, 4, 0); }},
      {"width negative", [](Bytes& f) { putLe32(f, 4, static_cast<std::uint32_t>(-2)); }},
      {"height 0", [](Bytes& f) { putLe32(f, 8, 0); }},
      {"height negative (top-down)", [](Bytes& f) { putLe32(f, 8, static_cast<std::uint32_t>(-2)); }},
      {"width huge", [](Bytes& f) { putLe32(f, 4, 0x7FFFFFFF); }},
      {"height 40000", [](Bytes& f) { putLe32(f, 8, 40000); }},
      {"too many pixels",
       [](Bytes& f) {
         putLe32(f, 4, 30000);
         putLe32(f, 8, 30000);
       }},
      {"wider than the data", [](Bytes& f) { putLe32(f, 4, 3); }},
      {"one byte short", [](Bytes& f) { f.pop_back(); }},
      {"one byte too many", [](Bytes& f) { f.push_back(0); }},
      {"8 bits without room for the table", [](Bytes& f) { f[14] = 8; }},
  };
  for (const Case& c : cases) {
    Bytes frame = valid;
    c.bend(frame);
    try {
      decodeFrame(frame);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const ClientError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::BadFrame) << c.name;
    }
  }
}

// 16384x8192 at 1 bit is only 16 MiB of frame data, but would be 512 MiB of
// RGBA: the pixel count is bounded before anything is allocated for it.
TEST(FrameDecoder, PixelCountIsBounded) {
  Bytes frame = buildFrame(16384, 8192, 1, greyRamp(2), {});
  frame.resize(48 + std::size_t{2048} * 8192);
  try {
    decodeFrame(frame);
    ADD_FAILURE() << "decoded 128 million pixels";
  } catch (const ClientError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::BadFrame);
  }
}

}  // namespace
}  // namespace lumivue::client
