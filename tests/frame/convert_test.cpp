#include "frame/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "../../bench/screen_like.h"
#include "frame/default_palette.h"
#include "frame/reduction_helpers.h"
#include "platform/core/memory.h"
#include "platform/gfx/bitmap_info.h"

namespace {

struct Reducer {
  std::string name;
  int bits;
  unsigned searched;  // leading palette entries searched; the 1-bit rule picks black or white
  FrameBlock (*convert)(const std::uint8_t* pixels, unsigned width, unsigned height);
};

const Reducer kOneBit{"OneBit", 1, 2, ConvertTo1Bit};
const Reducer kFourColors{"FourColors", 4, 4,
                          [](const std::uint8_t* p, unsigned w, unsigned h) { return ConvertTo4Bit(p, w, h, 4); }};
const Reducer kSixteenColors{"SixteenColors", 4, 16,
                             [](const std::uint8_t* p, unsigned w, unsigned h) { return ConvertTo4Bit(p, w, h, 16); }};
const Reducer kEightBit{"EightBit", 8, 256, ConvertTo8Bit};

void PrintTo(const Reducer& reducer, std::ostream* out) { *out << reducer.name; }

unsigned Expected(const Reducer& reducer, Rgb pixel) {
  return reducer.bits == 1 ? ReferenceBlackOrWhite(pixel) : ReferenceNearest(pixel, reducer.searched);
}

std::size_t ExpectedLength(int bits, unsigned width, unsigned height) {
  return 40 + 4 * static_cast<std::size_t>(device::colorTableEntries(bits)) +
         static_cast<std::size_t>(device::dibStride(width, bits)) * height;
}

// Frees a block of that size full of junk, for the next allocation of the same
// size to pick up: a reducer that leaves a byte unwritten then shows it.
void DirtyNextBlock(std::size_t bytes) {
  void* block = device::memory::localAlloc(0, bytes);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xCD, bytes);
  device::memory::localFree(block);
}

class Reduction : public testing::TestWithParam<Reducer> {
 protected:
  FrameBlock Convert(const Image24& image) const {
    return GetParam().convert(image.Data(), image.Width(), image.Height());
  }

  // Every pixel of the frame is what the plain search gives for the input.
  void ExpectPlainSearch(const Image24& image) const {
    const FrameBlock block = Convert(image);
    ASSERT_NE(block, nullptr);
    const FrameView frame(block.get());
    int mismatches = 0;
    for (unsigned y = 0; y < image.Height(); ++y) {
      for (unsigned x = 0; x < image.Width() && mismatches < 5; ++x) {
        const Rgb p = image.Get(x, y);
        const unsigned expected = Expected(GetParam(), p);
        if (frame.IndexAt(x, y) != expected) {
          ++mismatches;
          ADD_FAILURE() << "pixel " << x << "," << y << " (" << int{p.blue} << ", " << int{p.green} << ", "
                        << int{p.red} << "): " << frame.IndexAt(x, y) << " instead of " << expected;
        }
      }
    }
  }
};

TEST_P(Reduction, WritesHeaderAndPaletteIntoABlockOfTheFrameLength) {
  const Reducer& reducer = GetParam();
  const struct {
    unsigned width;
    unsigned height;
  } sizes[] = {{1, 1}, {3, 2}, {9, 5}, {31, 3}, {32, 3}, {33, 3}, {241, 2}, {240, 320}, {0, 4}, {5, 0}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const Image24 image(size.width, size.height);
    std::vector<std::size_t> requested;
    FrameBlock block;
    {
      device::memory::ScopedAllocationFailure observer([&](std::size_t bytes) {
        requested.push_back(bytes);
        return false;
      });
      block = Convert(image);
    }
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(requested, std::vector<std::size_t>{ExpectedLength(reducer.bits, size.width, size.height)});

    const FrameView frame(block.get());
    const device::BitmapInfoHeader& h = frame.Header();
    EXPECT_EQ(h.biSize, 40U);
    EXPECT_EQ(h.biWidth, static_cast<std::int32_t>(size.width));
    EXPECT_EQ(h.biHeight, static_cast<std::int32_t>(size.height));
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, reducer.bits);
    EXPECT_EQ(h.biCompression, 0U);
    EXPECT_EQ(h.biSizeImage, device::dibStride(size.width, reducer.bits) * size.height);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0U);
    EXPECT_EQ(h.biClrImportant, 0U);
    ASSERT_EQ(frame.TableEntries(), reducer.bits == 1 ? 2 : reducer.bits == 4 ? 16 : 256);
    EXPECT_EQ(std::memcmp(frame.Table(), g_DefaultPalette.data(), 4 * static_cast<std::size_t>(frame.TableEntries())),
              0);
  }
}

TEST_P(Reduction, KeepsRowOrderAndZeroesRowEnds) {
  const Reducer& reducer = GetParam();
  for (unsigned width = 1; width <= 9; ++width) {
    SCOPED_TRACE("width " + std::to_string(width));
    const unsigned height = 7;
    Image24 image(width, height);
    // Each row one palette colour (white for the rows the 1-bit rule makes
    // white), so a row landing in the wrong place shows.
    for (unsigned y = 0; y < height; ++y) {
      const device::RgbQuad& e = g_DefaultPalette[(y * 5 + width) % reducer.searched];
      for (unsigned x = 0; x < width; ++x) image.Set(x, y, {e.blue, e.green, e.red});
    }
    DirtyNextBlock(ExpectedLength(reducer.bits, width, height));
    const FrameBlock block = Convert(image);
    ASSERT_NE(block, nullptr);
    const FrameView frame(block.get());
    const std::size_t used = (static_cast<std::size_t>(width) * static_cast<unsigned>(reducer.bits) + 7) / 8;
    for (unsigned y = 0; y < height; ++y) {
      const unsigned expected = Expected(reducer, image.Get(0, y));
      ASSERT_EQ(expected, (y * 5 + width) % reducer.searched);
      for (unsigned x = 0; x < width; ++x) EXPECT_EQ(frame.IndexAt(x, y), expected) << "pixel " << x << ", row " << y;
      // Bits after the last pixel in its byte, then the padding bytes.
      const unsigned tailBits = static_cast<unsigned>(used * 8 - width * static_cast<unsigned>(reducer.bits));
      EXPECT_EQ(frame.Row(y)[used - 1] & ((1U << tailBits) - 1), 0U) << "row " << y;
      for (std::size_t i = used; i < frame.Stride(); ++i) EXPECT_EQ(frame.Row(y)[i], 0) << "row " << y << " byte " << i;
    }
  }
}

TEST_P(Reduction, MatchesPlainSearchOnRandomPixels) {
  std::mt19937 random(static_cast<std::uint32_t>(GetParam().bits * 100 + GetParam().searched));
  Image24 image(500, 401);
  for (unsigned y = 0; y < image.Height(); ++y) {
    for (unsigned x = 0; x < image.Width(); ++x) {
      const auto c = static_cast<std::uint32_t>(random());
      image.Set(x, y,
                {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16)});
    }
  }
  ExpectPlainSearch(image);
}

// Palette colours and colours just beside them, where ties and near-ties lie.
TEST_P(Reduction, MatchesPlainSearchAroundPaletteColors) {
  Image24 image(256, 2 * 27);
  auto level = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  for (unsigned k = 0; k < 256; ++k) {
    const device::RgbQuad& e = g_DefaultPalette[k];
    unsigned y = 0;
    for (const int step : {1, 9}) {
      for (int db = -step; db <= step; db += step) {
        for (int dg = -step; dg <= step; dg += step) {
          for (int dr = -step; dr <= step; dr += step) {
            image.Set(k, y++, {level(e.blue + db), level(e.green + dg), level(e.red + dr)});
          }
        }
      }
    }
  }
  ExpectPlainSearch(image);
}

// Midpoints of every pair of searched entries, equally near both: where they
// are the nearest, the lower index must win.
TEST_P(Reduction, MatchesPlainSearchBetweenPaletteColors) {
  const unsigned searched = GetParam().searched;
  Image24 image(searched, searched);
  for (unsigned a = 0; a < searched; ++a) {
    for (unsigned b = 0; b < searched; ++b) {
      const device::RgbQuad& x = g_DefaultPalette[a];
      const device::RgbQuad& y = g_DefaultPalette[b];
      image.Set(a, b,
                {static_cast<std::uint8_t>((x.blue + y.blue) / 2), static_cast<std::uint8_t>((x.green + y.green) / 2),
                 static_cast<std::uint8_t>((x.red + y.red) / 2)});
    }
  }
  ExpectPlainSearch(image);
}

// Every combination of the levels on both sides of every multiple of 16.
TEST_P(Reduction, MatchesPlainSearchAcrossLevelBoundaries) {
  std::vector<std::uint8_t> levels;
  for (int v = 0; v < 256; v += 16)
    levels.insert(levels.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v + 15)});
  Image24 image(static_cast<unsigned>(levels.size() * levels.size()), static_cast<unsigned>(levels.size()));
  for (unsigned r = 0; r < levels.size(); ++r) {
    for (unsigned g = 0; g < levels.size(); ++g) {
      for (unsigned b = 0; b < levels.size(); ++b) {
        image.Set(g * static_cast<unsigned>(levels.size()) + b, r, {levels[b], levels[g], levels[r]});
      }
    }
  }
  ExpectPlainSearch(image);
}

TEST_P(Reduction, MatchesPlainSearchOnScreens) {
  for (const unsigned width : {240U, 97U}) {
    const std::vector<std::uint8_t> rows = bench::ScreenLikePixels(static_cast<int>(width), 320, 24, width);
    Image24 image(width, 320);
    for (unsigned y = 0; y < 320; ++y) {
      for (unsigned x = 0; x < width; ++x) {
        const std::uint8_t* p = rows.data() + y * static_cast<std::size_t>(device::dibStride(width, 24)) + 3 * x;
        image.Set(x, y, {p[0], p[1], p[2]});
      }
    }
    ExpectPlainSearch(image);
  }
}

TEST_P(Reduction, ReturnsNullWhenTheBlockCannotBeAllocated) {
  const Image24 image(16, 16);
  device::memory::ScopedAllocationFailure failAll([](std::size_t) { return true; });
  EXPECT_EQ(Convert(image), nullptr);
}

TEST_P(Reduction, ReturnsNullWithoutAllocatingWhenTheLengthDoesNotFit) {
  const std::uint8_t unread[4] = {};
  const struct {
    unsigned width;
    unsigned height;
  } sizes[] = {{200000, 200000}, {0x80000000U, 1}, {1, 0x80000000U}, {UINT_MAX, UINT_MAX}, {8U << 20, 3000}};
  for (const auto& size : sizes) {
    int allocations = 0;
    device::memory::ScopedAllocationFailure observer([&](std::size_t) {
      ++allocations;
      return false;
    });
    EXPECT_EQ(GetParam().convert(unread, size.width, size.height), nullptr) << size.width << "x" << size.height;
    EXPECT_EQ(allocations, 0) << size.width << "x" << size.height;
  }
}

INSTANTIATE_TEST_SUITE_P(Reducers, Reduction, testing::Values(kOneBit, kFourColors, kSixteenColors, kEightBit),
                         [](const testing::TestParamInfo<Reducer>& tested) { return tested.param.name; });

struct PixelCase {
  std::string name;
  const Reducer* reducer;
  Rgb pixel;
  unsigned expected;
};

void PrintTo(const PixelCase& pixelCase, std::ostream* out) { *out << pixelCase.name; }

class ReducedPixel : public testing::TestWithParam<PixelCase> {};

TEST_P(ReducedPixel, HasTheNearestIndex) {
  const PixelCase& c = GetParam();
  Image24 image(1, 1);
  image.Set(0, 0, c.pixel);
  const FrameBlock block = c.reducer->convert(image.Data(), 1, 1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(FrameView(block.get()).IndexAt(0, 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, ReducedPixel,
                         testing::Values(PixelCase{"JustNearerWhite", &kOneBit, {128, 128, 127}, 1},
                                         PixelCase{"JustNearerBlack", &kOneBit, {128, 127, 127}, 0},
                                         PixelCase{
                                             "GreyTiedBetweenGreysTakesLowerIndex", &kFourColors, {160, 160, 160}, 2},
                                         PixelCase{"GreyAmongAllColors", &kEightBit, {160, 160, 160}, 255},
                                         PixelCase{"LightGreyExactly", &kEightBit, {192, 192, 192}, 2},
                                         PixelCase{"WhiteExactly", &kEightBit, {255, 255, 255}, 1},
                                         PixelCase{"BlackExactly", &kEightBit, {0, 0, 0}, 0},
                                         PixelCase{"BlackAmongSixteen", &kSixteenColors, {0, 0, 0}, 0},
                                         PixelCase{"LastEntryExactly", &kEightBit, {0xA0, 0xA0, 0xA4}, 255},
                                         PixelCase{"NavyAmongSixteen", &kSixteenColors, {0x80, 0x00, 0x00}, 4},
                                         PixelCase{"NavyAmongFourIsBlack", &kFourColors, {0x80, 0x00, 0x00}, 0}),
                         [](const testing::TestParamInfo<PixelCase>& tested) { return tested.param.name; });

TEST(ConvertTo4Bit, PacksTwoPixelsAByteLeftPixelHigh) {
  Image24 image(3, 1);
  image.Set(0, 0, {255, 255, 255});
  image.Set(1, 0, {0, 0, 0});
  image.Set(2, 0, {192, 192, 192});
  DirtyNextBlock(ExpectedLength(4, 3, 1));
  const FrameBlock block = ConvertTo4Bit(image.Data(), 3, 1, 16);
  ASSERT_NE(block, nullptr);
  const std::uint8_t* row = block.get() + 104;
  EXPECT_EQ(std::vector<std::uint8_t>(row, row + 4), (std::vector<std::uint8_t>{0x10, 0x20, 0x00, 0x00}));
}

TEST(ConvertTo8Bit, WidthOneGivesFourByteRows) {
  Image24 image(1, 3);
  image.Set(0, 0, {255, 255, 255});
  image.Set(0, 1, {192, 192, 192});
  image.Set(0, 2, {0x80, 0x80, 0x00});
  DirtyNextBlock(ExpectedLength(8, 1, 3));
  const FrameBlock block = ConvertTo8Bit(image.Data(), 1, 3);
  ASSERT_NE(block, nullptr);
  const std::uint8_t* rows = block.get() + 1064;
  EXPECT_EQ(std::vector<std::uint8_t>(rows, rows + 12),
            (std::vector<std::uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 11, 0, 0, 0}));
}

TEST(ConvertTo4Bit, FourColorsUseOnlyTheGreysWithASixteenEntryTable) {
  std::mt19937 random(5);
  Image24 image(64, 64);
  for (unsigned y = 0; y < 64; ++y) {
    for (unsigned x = 0; x < 64; ++x) {
      const device::RgbQuad& e = g_DefaultPalette[random() % 256];
      image.Set(x, y, {e.blue, e.green, e.red});
    }
  }
  const FrameBlock four = ConvertTo4Bit(image.Data(), 64, 64, 4);
  const FrameBlock sixteen = ConvertTo4Bit(image.Data(), 64, 64, 16);
  ASSERT_NE(four, nullptr);
  ASSERT_NE(sixteen, nullptr);
  const FrameView frame(four.get());
  EXPECT_EQ(frame.TableEntries(), 16);
  EXPECT_EQ(std::memcmp(frame.Table(), g_DefaultPalette.data(), 64), 0);
  bool sixteenUsesMore = false;
  for (unsigned y = 0; y < 64; ++y) {
    for (unsigned x = 0; x < 64; ++x) {
      EXPECT_LE(frame.IndexAt(x, y), 3U);
      sixteenUsesMore = sixteenUsesMore || FrameView(sixteen.get()).IndexAt(x, y) > 3;
    }
  }
  EXPECT_TRUE(sixteenUsesMore);
}

// A nibble names at most 16 entries, whatever count is asked for.
TEST(ConvertTo4Bit, SearchesAtMostSixteenColors) {
  Image24 image(2, 1);
  image.Set(0, 0, {0xA0, 0xA0, 0xA4});
  image.Set(1, 0, {0x33, 0x99, 0xFF});
  const FrameBlock many = ConvertTo4Bit(image.Data(), 2, 1, 300);
  const FrameBlock sixteen = ConvertTo4Bit(image.Data(), 2, 1, 16);
  ASSERT_NE(many, nullptr);
  ASSERT_NE(sixteen, nullptr);
  EXPECT_EQ(std::memcmp(many.get(), sixteen.get(), ExpectedLength(4, 2, 1)), 0);
}

}  // namespace
