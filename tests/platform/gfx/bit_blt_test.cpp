#include "platform/gfx/bit_blt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "gdi_test_support.h"
#include "platform/gfx/screen.h"
#include "platform/ui/test_card.h"

namespace device::gdi {
namespace {

using testing::copyScreenInto;
using testing::makeSection;
using testing::rowFromTop;

std::uint16_t wordAt(const DibSection& section, int x, int y) {
  std::uint16_t word;
  std::memcpy(&word, rowFromTop(section, y) + 2 * x, 2);
  return word;
}

unsigned indexAt(const DibSection& section, int x, int y) {
  const std::uint8_t* row = rowFromTop(section, y);
  switch (section.bitCount()) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return x % 2 ? row[x / 2] & 0xF : row[x / 2] >> 4;
    default: return row[x];
  }
}

// The plain search: smallest squared distance, first index on a tie.
unsigned referenceNearest(const std::vector<RgbQuad>& table, Rgb color) {
  unsigned best = 0;
  int bestDistance = 1 << 30;
  for (unsigned i = 0; i < table.size(); ++i) {
    const int dr = table[i].red - color.red, dg = table[i].green - color.green, db = table[i].blue - color.blue;
    if (dr * dr + dg * dg + db * db < bestDistance) {
      bestDistance = dr * dr + dg * dg + db * db;
      best = i;
    }
  }
  return best;
}

// Writes raw stored pixels, bypassing the screen's colour conversion.
void writeRawScreen(const std::function<void(std::uint8_t* row, int y)>& fillRow) {
  SurfaceLock lock(screen(), Access::write);
  for (int y = 0; y < lock.view().height; ++y) fillRow(lock.view().row(y), y);
}

class BitBltTest : public ::testing::Test {
 protected:
  void TearDown() override { initScreen({}); }
};

TEST_F(BitBltTest, Rgb565BecomesRgb555ForEveryColor) {
  // 251 pixels a row: not a multiple of the four pixels repacked at once.
  initScreen({251, 262, 16});
  writeRawScreen([](std::uint8_t* row, int y) {
    for (int x = 0; x < 251; ++x) {
      const auto word = static_cast<std::uint16_t>(y * 251 + x);
      std::memcpy(row + 2 * x, &word, 2);
    }
  });
  auto section = makeSection(251, 262, 16);
  ASSERT_TRUE(section && copyScreenInto(*section));
  for (int y = 0; y < 262; ++y) {
    for (int x = 0; x < 251; ++x) {
      const auto source = static_cast<std::uint16_t>(y * 251 + x);
      const std::uint16_t word = wordAt(*section, x, y);
      ASSERT_EQ(word >> 15, 0);
      ASSERT_EQ((word >> 10) & 0x1F, source >> 11) << source;
      ASSERT_EQ((word >> 5) & 0x1F, ((source >> 5) & 0x3F) >> 1) << source;
      ASSERT_EQ(word & 0x1F, source & 0x1F) << source;
    }
  }
  // The padding after the 251st pixel stays clear.
  for (int y = 0; y < 262; ++y) ASSERT_EQ(wordAt(*section, 251, y), 0);
}

TEST_F(BitBltTest, KnownColorsThroughTheScreenFormats) {
  struct Case {
    Rgb drawn;
    std::uint16_t as555;
    Rgb as888From565;
  };
  const Case cases[] = {
      {{255, 0, 0}, 0x7C00, {255, 0, 0}},
      {{0, 255, 0}, 0x03E0, {0, 255, 0}},
      {{0, 0, 255}, 0x001F, {0, 0, 255}},
      {{255, 255, 255}, 0x7FFF, {255, 255, 255}},
      {{0x12, 0x34, 0x56}, 0x08CA, {0x10, 0x34, 0x52}},
      {{0x80, 0x80, 0x80}, 0x4210, {0x84, 0x82, 0x84}},
  };
  initScreen({6, 1, 16});
  for (int i = 0; i < 6; ++i) screen().setPixel(i, 0, cases[i].drawn.red, cases[i].drawn.green, cases[i].drawn.blue);
  auto s16 = makeSection(6, 1, 16);
  auto s24 = makeSection(6, 1, 24);
  auto s32 = makeSection(6, 1, 32);
  ASSERT_TRUE(copyScreenInto(*s16) && copyScreenInto(*s24) && copyScreenInto(*s32));
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(wordAt(*s16, i, 0), cases[i].as555);
    const std::uint8_t* p24 = s24->pixels() + 3 * i;
    const std::uint8_t* p32 = s32->pixels() + 4 * i;
    const Rgb expected = cases[i].as888From565;
    EXPECT_EQ((Rgb{p24[2], p24[1], p24[0]}), expected);
    EXPECT_EQ((Rgb{p32[2], p32[1], p32[0]}), expected);
    EXPECT_EQ(p32[3], 0);
  }
}

class DirectColorTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    initScreen({37, 23, GetParam()});
    paintTestCard();
  }
  void TearDown() override { initScreen({}); }
};

// 24 and 32 bits carry the stored colour exactly; 16 bits its top 5 bits.
TEST_P(DirectColorTest, CopiesCarryTheStoredColors) {
  auto s16 = makeSection(37, 23, 16);
  auto s24 = makeSection(37, 23, 24);
  auto s32 = makeSection(37, 23, 32);
  ASSERT_TRUE(copyScreenInto(*s16) && copyScreenInto(*s24) && copyScreenInto(*s32));
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 37; ++x) {
      const Rgb stored = screen().pixel(x, y);
      const std::uint8_t* p24 = rowFromTop(*s24, y) + 3 * x;
      const std::uint8_t* p32 = rowFromTop(*s32, y) + 4 * x;
      ASSERT_EQ((Rgb{p24[2], p24[1], p24[0]}), stored) << x << "," << y;
      ASSERT_EQ((Rgb{p32[2], p32[1], p32[0]}), stored) << x << "," << y;
      ASSERT_EQ(p32[3], 0);
      const std::uint16_t word = wordAt(*s16, x, y);
      ASSERT_EQ(word, ((stored.red >> 3) << 10) | ((stored.green >> 3) << 5) | (stored.blue >> 3)) << x << "," << y;
    }
  }
}

struct IndexedCase {
  int screenDepth;
  int sectionDepth;
};

class NearestColorTest : public ::testing::TestWithParam<IndexedCase> {
 protected:
  void SetUp() override {
    initScreen({41, 29, GetParam().screenDepth});
    paintTestCard();
  }
  void TearDown() override { initScreen({}); }

  // Random colours, with a repeated entry so that ties occur.
  static std::vector<RgbQuad> randomTable(int bitCount, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<RgbQuad> table(static_cast<std::size_t>(colorTableEntries(bitCount)));
    for (RgbQuad& e : table) {
      e = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
           static_cast<std::uint8_t>(random()), 0};
    }
    table.back() = table.front();
    return table;
  }

  void expectNearest(const std::vector<RgbQuad>& table) {
    auto section = makeSection(41, 29, GetParam().sectionDepth, table);
    ASSERT_TRUE(section && copyScreenInto(*section));
    for (int y = 0; y < 29; ++y) {
      for (int x = 0; x < 41; ++x) {
        ASSERT_EQ(indexAt(*section, x, y), referenceNearest(table, screen().pixel(x, y))) << x << "," << y;
      }
    }
    // Bits after the last pixel of each row stay clear.
    const std::size_t usedBits = 41u * static_cast<std::size_t>(GetParam().sectionDepth);
    for (int y = 0; y < 29; ++y) {
      const std::uint8_t* row = rowFromTop(*section, y);
      for (std::size_t bit = usedBits; bit < section->stride() * 8; ++bit) {
        ASSERT_EQ((row[bit / 8] >> (7 - bit % 8)) & 1, 0) << "row " << y << " bit " << bit;
      }
    }
  }
};

TEST_P(NearestColorTest, EachPixelTakesTheNearestTableEntry) {
  expectNearest(randomTable(GetParam().sectionDepth, 1));
  // A different table right after must not reuse the first one's mapping.
  expectNearest(randomTable(GetParam().sectionDepth, 2));
}

TEST_P(NearestColorTest, GreyRampTableMapsByBrightness) {
  std::vector<RgbQuad> greys(static_cast<std::size_t>(colorTableEntries(GetParam().sectionDepth)));
  for (std::size_t i = 0; i < greys.size(); ++i) {
    const auto level = static_cast<std::uint8_t>(i * 255 / (greys.size() - 1));
    greys[i] = {level, level, level, 0};
  }
  expectNearest(greys);
}

INSTANTIATE_TEST_SUITE_P(ScreenAndSectionDepths, NearestColorTest,
                         ::testing::Values(IndexedCase{16, 1}, IndexedCase{16, 4}, IndexedCase{16, 8},
                                           IndexedCase{8, 1}, IndexedCase{8, 4}, IndexedCase{8, 8}, IndexedCase{24, 4},
                                           IndexedCase{24, 8}, IndexedCase{32, 1}, IndexedCase{32, 8}),
                         [](const auto& testCase) {
                           return std::to_string(testCase.param.screenDepth) + "to" +
                                  std::to_string(testCase.param.sectionDepth);
                         });

INSTANTIATE_TEST_SUITE_P(ScreenDepths, DirectColorTest, ::testing::Values(8, 16, 24, 32));

TEST_F(BitBltTest, PaletteDeviceCopiesTheSystemColors) {
  initScreen({256, 1, 8});
  writeRawScreen([](std::uint8_t* row, int) {
    for (int x = 0; x < 256; ++x) row[x] = static_cast<std::uint8_t>(x);
  });
  const auto& palette = screen().systemPalette();
  std::vector<RgbQuad> sameTable(256);
  for (int i = 0; i < 256; ++i)
    sameTable[static_cast<std::size_t>(i)] = {palette[static_cast<std::size_t>(i)].blue,
                                              palette[static_cast<std::size_t>(i)].green,
                                              palette[static_cast<std::size_t>(i)].red, 0};
  auto s32 = makeSection(256, 1, 32);
  auto s8 = makeSection(256, 1, 8, sameTable);
  ASSERT_TRUE(copyScreenInto(*s32) && copyScreenInto(*s8));
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* p = s32->pixels() + 4 * i;
    EXPECT_EQ((Rgb{p[2], p[1], p[0]}),
              (Rgb{palette[static_cast<std::size_t>(i)].red, palette[static_cast<std::size_t>(i)].green,
                   palette[static_cast<std::size_t>(i)].blue}));
    EXPECT_EQ(s8->pixels()[i], i);  // the same table: indexes unchanged
  }
}

TEST_F(BitBltTest, ClipsToBothSurfacesAndLeavesTheRestAlone) {
  initScreen({4, 4, 32});
  screen().fillRect(0, 0, 4, 4, 10, 20, 30);
  auto section = makeSection(6, 6, 32);
  ScreenDC screenDc;
  auto dc = MemoryDC::createCompatible(screenDc);
  ASSERT_TRUE(section && dc);
  ScopedSelection selection(*dc, *section);
  // Target (3, -1) from source (0, 0): rows 1..2 of the target, columns 3..5;
  // then a source start left of the screen.
  ASSERT_TRUE(bitBlt(*dc, 3, -1, 100, 3, screenDc, 0, 0, SRCCOPY));
  ASSERT_TRUE(bitBlt(*dc, 0, 5, 2, 10, screenDc, -1, 0, SRCCOPY));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool copied = (x >= 3 && y <= 1) || (x == 1 && y == 5);
      const std::uint8_t* p = rowFromTop(*section, y) + 4 * x;
      EXPECT_EQ(p[0], copied ? 30 : 0) << x << "," << y;
      EXPECT_EQ(p[2], copied ? 10 : 0) << x << "," << y;
    }
  }
}

TEST_F(BitBltTest, RefusesOtherOperationsAndNegativeSizes) {
  initScreen({4, 4, 32});
  screen().fillRect(0, 0, 4, 4, 255, 255, 255);
  auto section = makeSection(4, 4, 32);
  ScreenDC screenDc;
  auto dc = MemoryDC::createCompatible(screenDc);
  ScopedSelection selection(*dc, *section);
  EXPECT_FALSE(bitBlt(*dc, 0, 0, 4, 4, screenDc, 0, 0, 0x00EE0086));
  EXPECT_FALSE(bitBlt(*dc, 0, 0, -4, 4, screenDc, 0, 0, SRCCOPY));
  EXPECT_FALSE(bitBlt(*dc, 0, 0, 4, -4, screenDc, 0, 0, SRCCOPY));
  for (std::size_t i = 0; i < section->imageSize(); ++i) ASSERT_EQ(section->pixels()[i], 0);
  EXPECT_TRUE(bitBlt(*dc, 0, 0, 0, 4, screenDc, 0, 0, SRCCOPY));
  EXPECT_TRUE(bitBlt(*dc, INT_MAX, INT_MAX, INT_MAX, INT_MAX, screenDc, INT_MIN, INT_MIN, SRCCOPY));
}

// Copies inside one bitmap read each row before overwriting it.
TEST_F(BitBltTest, OverlappingCopyWithinOneBitmap) {
  for (const int bitCount : {4, 16, 32}) {
    SCOPED_TRACE(bitCount);
    std::vector<RgbQuad> table(16);
    for (unsigned i = 0; i < 16; ++i) table[i] = {static_cast<std::uint8_t>(i * 16), 0, 0, 0};
    auto section = makeSection(8, 8, bitCount, table);
    ScreenDC screenDc;
    auto dc = MemoryDC::createCompatible(screenDc);
    ASSERT_TRUE(section && dc);
    for (std::size_t i = 0; i < section->imageSize(); ++i) section->pixels()[i] = static_cast<std::uint8_t>(i * 7 + 1);
    if (bitCount == 16) {
      for (std::size_t i = 1; i < section->imageSize(); i += 2) section->pixels()[i] &= 0x7F;
    }
    if (bitCount == 32) {
      for (std::size_t i = 3; i < section->imageSize(); i += 4) section->pixels()[i] = 0;
    }
    const std::vector<std::uint8_t> before(section->pixels(), section->pixels() + section->imageSize());
    ScopedSelection selection(*dc, *section);
    ASSERT_TRUE(bitBlt(*dc, 1, 2, 7, 6, *dc, 0, 0, SRCCOPY));
    const int bytesPerPixel = bitCount / 8;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool moved = x >= 1 && y >= 2;
        const int fromX = moved ? x - 1 : x, fromY = moved ? y - 2 : y;
        const int storedFrom = 7 - fromY, storedTo = 7 - y;
        if (bitCount == 4) {
          const auto nibble = [](const std::uint8_t* row, int px) {
            return px % 2 ? row[px / 2] & 0xF : row[px / 2] >> 4;
          };
          EXPECT_EQ(nibble(section->pixels() + storedTo * 4, x), nibble(before.data() + storedFrom * 4, fromX))
              << x << "," << y;
        } else {
          const auto stride = static_cast<int>(section->stride());
          EXPECT_EQ(0, std::memcmp(section->pixels() + storedTo * stride + x * bytesPerPixel,
                                   before.data() + storedFrom * stride + fromX * bytesPerPixel,
                                   static_cast<std::size_t>(bytesPerPixel)))
              << x << "," << y;
        }
      }
    }
  }
}

// Bitmaps can be drawn onto the screen too, in the screen's own format.
TEST_F(BitBltTest, CopiesABitmapOntoTheScreen) {
  initScreen({3, 2, 16});
  auto section = makeSection(2, 1, 16);
  ASSERT_TRUE(section);
  const std::uint16_t words[2] = {0x7C00, 0x03FF};  // red; green with blue
  std::memcpy(section->pixels(), words, sizeof words);
  ScreenDC screenDc;
  auto dc = MemoryDC::createCompatible(screenDc);
  ScopedSelection selection(*dc, *section);
  ASSERT_TRUE(bitBlt(screenDc, 1, 1, 2, 1, *dc, 0, 0, SRCCOPY));
  EXPECT_EQ(screen().pixel(1, 1), (Rgb{255, 0, 0}));
  EXPECT_EQ(screen().pixel(2, 1), (Rgb{0, 255, 255}));
  EXPECT_EQ(screen().pixel(0, 1), (Rgb{0, 0, 0}));
}

TEST(BitmapToBitmapTest, ThirtyTwoBitTargetsGetAZeroFourthByte) {
  auto source = makeSection(3, 2, 32);
  auto target = makeSection(3, 2, 32);
  ASSERT_TRUE(source && target);
  for (std::size_t i = 0; i < source->imageSize(); ++i) source->pixels()[i] = static_cast<std::uint8_t>(0x80 + i);
  ScreenDC screenDc;
  auto from = MemoryDC::createCompatible(screenDc);
  auto to = MemoryDC::createCompatible(screenDc);
  ScopedSelection selectFrom(*from, *source);
  ScopedSelection selectTo(*to, *target);
  ASSERT_TRUE(bitBlt(*to, 0, 0, 3, 2, *from, 0, 0, SRCCOPY));
  for (std::size_t i = 0; i < target->imageSize(); ++i) {
    EXPECT_EQ(target->pixels()[i], i % 4 == 3 ? 0 : source->pixels()[i]) << i;
  }
}

}  // namespace
}  // namespace device::gdi
