#include "frame/capture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/convert.h"
#include "frame/default_palette.h"
#include "platform/core/memory.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/screen.h"
#include "platform/ui/test_card.h"

namespace {

using device::BitmapInfoHeader;
using device::RgbQuad;

using Frame = device::memory::LocalBlock<std::uint8_t>;

struct Captured {
  Frame data;
  int length = 0;
  explicit operator bool() const { return data != nullptr; }
  BitmapInfoHeader header() const {
    BitmapInfoHeader h;
    std::memcpy(&h, data.get(), sizeof h);
    return h;
  }
  const RgbQuad* table() const { return reinterpret_cast<const RgbQuad*>(data.get() + sizeof(BitmapInfoHeader)); }
  std::vector<std::uint8_t> bytes() const { return {data.get(), data.get() + length}; }
};

Captured Capture(int bitCount, int outputBits) {
  Captured c;
  c.data = CaptureScreen(device::screen(), device::systemMetric(device::SM_CXSCREEN),
                         device::systemMetric(device::SM_CYSCREEN), bitCount, outputBits, &c.length);
  return c;
}

bool SameQuad(const RgbQuad& a, const RgbQuad& b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red && a.reserved == b.reserved;
}

class CaptureTest : public ::testing::Test {
 protected:
  void UseScreen(const device::ScreenMode& mode) {
    device::initScreen(mode);
    device::paintTestCard();
  }
  void SetUp() override { UseScreen({240, 320, 16}); }
  void TearDown() override { device::initScreen({}); }
};

struct LayoutCase {
  int bitCount;
  int outputBits;
  int length;
  int pixelOffset;
  int stride;
};

TEST_F(CaptureTest, FrameLayoutForEachDepth) {
  const LayoutCase cases[] = {
      {16, 0, 153644, 44, 480}, {24, 24, 230444, 44, 720}, {24, -24, 230444, 44, 720}, {32, 0, 307244, 44, 960},
      {8, 0, 77864, 1064, 240}, {4, 0, 38504, 104, 120},   {1, 0, 10288, 48, 32},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bitCount << "/" << c.outputBits);
    const Captured frame = Capture(c.bitCount, c.outputBits);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame.length, c.length);
    const BitmapInfoHeader h = frame.header();
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 240);
    EXPECT_EQ(h.biHeight, 320);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, c.bitCount);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, static_cast<std::uint32_t>(c.stride * 320));
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(h.biClrImportant, 0u);
    EXPECT_EQ(c.pixelOffset + c.stride * 320, c.length);
    if (c.pixelOffset == 44) {
      for (int i = 40; i < 44; ++i) EXPECT_EQ(frame.data.get()[i], 0) << i;
    }
  }
}

TEST_F(CaptureTest, OneBitRowsEndInTwoZeroBytes) {
  device::screen().fillRect(0, 0, 240, 320, 255, 255, 255);
  const Captured frame = Capture(1, 0);
  ASSERT_TRUE(frame);
  for (int row = 0; row < 320; ++row) {
    const std::uint8_t* bytes = frame.data.get() + 48 + row * 32;
    for (int i = 0; i < 30; ++i) ASSERT_EQ(bytes[i], 0xFF) << row;  // white is entry 1 of the built-in table
    ASSERT_EQ(bytes[30], 0) << row;
    ASSERT_EQ(bytes[31], 0) << row;
  }
}

TEST_F(CaptureTest, StridesOfOddWidths) {
  UseScreen({241, 5, 16});
  Captured frame = Capture(1, 0);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame.length, 48 + 32 * 5);
  UseScreen({9, 3, 16});
  frame = Capture(4, 0);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame.length, 104 + 8 * 3);
  EXPECT_EQ(frame.header().biSizeImage, 24u);
}

// The top row of the screen is the last row of the frame.
TEST_F(CaptureTest, RowsAreStoredBottomUp) {
  device::screen().fillRect(0, 0, 240, 320, 0, 0, 0);
  device::screen().fillRect(0, 0, 240, 1, 255, 0, 0);
  device::screen().fillRect(0, 319, 240, 1, 0, 0, 255);
  const Captured frame = Capture(16, 0);
  ASSERT_TRUE(frame);
  const auto wordAt = [&](int row, int x) {
    std::uint16_t word;
    std::memcpy(&word, frame.data.get() + 44 + row * 480 + 2 * x, 2);
    return word;
  };
  for (int x = 0; x < 240; ++x) {
    EXPECT_EQ(wordAt(319, x), 0x7C00) << x;  // red, 5-5-5
    EXPECT_EQ(wordAt(0, x), 0x001F) << x;    // blue
    EXPECT_EQ(wordAt(160, x), 0) << x;
  }
}

TEST_F(CaptureTest, SixteenBitsIsFiveFiveFiveOfTheScreen) {
  const Captured frame = Capture(16, 0);
  ASSERT_TRUE(frame);
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 240; ++x) {
      const device::Rgb p = device::screen().pixel(x, y);
      std::uint16_t word;
      std::memcpy(&word, frame.data.get() + 44 + (319 - y) * 480 + 2 * x, 2);
      ASSERT_EQ(word, ((p.red >> 3) << 10) | ((p.green >> 3) << 5) | (p.blue >> 3)) << x << "," << y;
    }
  }
}

TEST_F(CaptureTest, NegativeOutputBitsChangesNothingAtSixteenBits) {
  const Captured plain = Capture(16, 0);
  const Captured negative = Capture(16, -1);
  ASSERT_TRUE(plain && negative);
  EXPECT_EQ(plain.bytes(), negative.bytes());
}

TEST_F(CaptureTest, GreyTablesWhenOutputBitsIsNegative) {
  struct GreyCase {
    int bitCount;
    unsigned entries;
    unsigned step;
  };
  for (const GreyCase c : {GreyCase{8, 256, 1}, GreyCase{4, 16, 17}, GreyCase{1, 2, 255}}) {
    SCOPED_TRACE(c.bitCount);
    const Captured frame = Capture(c.bitCount, -1);
    ASSERT_TRUE(frame);
    for (unsigned i = 0; i < c.entries; ++i) {
      const auto level = static_cast<std::uint8_t>(i * c.step);
      EXPECT_TRUE(SameQuad(frame.table()[i], RgbQuad{level, level, level, 0})) << i;
    }
  }
}

TEST_F(CaptureTest, BuiltInPaletteWithoutAPaletteDevice) {
  for (const int bitCount : {1, 4, 8}) {
    const Captured frame = Capture(bitCount, 0);
    ASSERT_TRUE(frame);
    for (int i = 0; i < device::colorTableEntries(bitCount); ++i) {
      EXPECT_TRUE(SameQuad(frame.table()[i], g_DefaultPalette[static_cast<std::size_t>(i)])) << bitCount << ":" << i;
    }
  }
}

TEST_F(CaptureTest, PaletteDeviceSendsItsSystemPaletteAtEightBitsOnly) {
  UseScreen({240, 320, 8});
  const Captured eight = Capture(8, 0);
  const Captured four = Capture(4, 0);
  ASSERT_TRUE(eight && four);
  const auto& palette = device::screen().systemPalette();
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_TRUE(SameQuad(eight.table()[i], RgbQuad{palette[i].blue, palette[i].green, palette[i].red, 0})) << i;
  }
  for (std::size_t i = 0; i < 16; ++i) EXPECT_TRUE(SameQuad(four.table()[i], g_DefaultPalette[i])) << i;
  // Its own palette as the table: the stored indexes arrive unchanged.
  device::gdi::SurfaceLock lock(device::screen(), device::gdi::Access::read);
  for (int y = 0; y < 320; ++y) {
    ASSERT_EQ(0, std::memcmp(eight.data.get() + 1064 + (319 - y) * 240, lock.view().row(y), 240)) << y;
  }
}

TEST_F(CaptureTest, TwentyFourBitReductionsGoThroughTheConverters) {
  struct ReductionCase {
    int outputBits;
    int bitCount;
    int length;
  };
  const Captured full = Capture(24, 24);
  ASSERT_TRUE(full);
  const std::uint8_t* pixels = full.data.get() + 44;
  for (const ReductionCase c : {ReductionCase{1, 1, 10288}, ReductionCase{2, 4, 38504}, ReductionCase{4, 4, 38504},
                                ReductionCase{8, 8, 77864}, ReductionCase{-8, 8, 77864}, ReductionCase{-2, 4, 38504}}) {
    SCOPED_TRACE(c.outputBits);
    const Captured frame = Capture(24, c.outputBits);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame.length, c.length);
    EXPECT_EQ(frame.header().biBitCount, c.bitCount);
    const int depth = c.outputBits < 0 ? -c.outputBits : c.outputBits;
    const Frame expected = depth == 1   ? ConvertTo1Bit(pixels, 240, 320)
                           : depth == 2 ? ConvertTo4Bit(pixels, 240, 320, 4)
                           : depth == 4 ? ConvertTo4Bit(pixels, 240, 320, 16)
                                        : ConvertTo8Bit(pixels, 240, 320);
    ASSERT_TRUE(expected);
    EXPECT_EQ(0, std::memcmp(frame.data.get(), expected.get(), static_cast<std::size_t>(frame.length)));
  }
}

TEST_F(CaptureTest, NoFrameForOtherDepthsOrOutputs) {
  struct Refused {
    int bitCount;
    int outputBits;
  };
  const Refused cases[] = {{0, 0},   {2, 0},  {3, 0},        {12, 0},  {0x00010008, 0}, {-8, 0},  {-24, 24},   {24, 3},
                           {24, 16}, {24, 0}, {24, INT_MIN}, {24, -3}, {24, 25},        {24, 32}, {INT_MIN, 0}};
  for (const Refused c : cases) {
    int length = 12345;
    EXPECT_EQ(CaptureScreen(device::screen(), 240, 320, c.bitCount, c.outputBits, &length), nullptr)
        << c.bitCount << "/" << c.outputBits;
  }
  int length = 0;
  EXPECT_EQ(CaptureScreen(device::screen(), 0, 320, 16, 0, &length), nullptr);
  EXPECT_EQ(CaptureScreen(device::screen(), 240, -320, 16, 0, &length), nullptr);
  EXPECT_EQ(CaptureScreen(device::screen(), 240, 320, 16, 0, nullptr), nullptr);
}

TEST_F(CaptureTest, NoFrameLongerThanAnIntCanCount) {
  int allocations = 0;
  device::memory::ScopedAllocationFailure counter([&](std::size_t) {
    ++allocations;
    return false;
  });
  int length = 0;
  EXPECT_EQ(CaptureScreen(device::screen(), 65536, 32768, 32, 0, &length), nullptr);  // 8 GiB
  EXPECT_EQ(CaptureScreen(device::screen(), INT_MAX, INT_MAX, 1, 0, &length), nullptr);
  EXPECT_EQ(CaptureScreen(device::screen(), INT_MAX, INT_MAX, 32, 0, &length), nullptr);
  EXPECT_EQ(CaptureScreen(device::screen(), INT_MAX, 1, 24, -24, &length), nullptr);
  EXPECT_EQ(CaptureScreen(device::screen(), 23171, 23171, 32, 0, &length), nullptr);  // just over 2 GiB
  EXPECT_EQ(allocations, 0);
}

// Failing each allocation of a capture in turn: every way out gives back
// what it took (the sanitizer build also checks for leaks).
TEST_F(CaptureTest, EachFailedAllocationYieldsNullAndLeaksNothing) {
  struct Case {
    int screenDepth;
    int bitCount;
    int outputBits;
  };
  for (const Case c : {Case{16, 16, 0}, Case{8, 8, 0}, Case{16, 4, 0}, Case{16, 24, 8}, Case{32, 24, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.screenDepth << ": " << c.bitCount << "/" << c.outputBits);
    UseScreen({24, 16, c.screenDepth});
    const int objectsBefore = device::gdi::liveObjectCount();
    int nulls = 0;
    for (int failAt = 0;; ++failAt) {
      int calls = 0;
      Captured frame;
      {
        device::memory::ScopedAllocationFailure failure([&](std::size_t) { return calls++ == failAt; });
        frame.data = CaptureScreen(device::screen(), 24, 16, c.bitCount, c.outputBits, &frame.length);
      }
      EXPECT_EQ(device::gdi::liveObjectCount(), objectsBefore);
      if (calls <= failAt) {  // nothing failed: the capture must have worked
        EXPECT_TRUE(frame);
        break;
      }
      nulls += !frame;
    }
    EXPECT_GE(nulls, 3);  // header, section and result at least
  }
}

}  // namespace
