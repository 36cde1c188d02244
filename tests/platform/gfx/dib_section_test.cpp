#include "platform/gfx/dib_section.h"

#include <gtest/gtest.h>

#include <climits>

#include "gdi_test_support.h"
#include "platform/core/memory.h"

namespace device::gdi {
namespace {

using testing::dibHeader;

struct LayoutCase {
  int width, height, bitCount;
  std::size_t stride;
};

TEST(DibSectionTest, LaysRowsOutInWholeWordsAndStartsZeroed) {
  const LayoutCase cases[] = {{240, 320, 16, 480}, {240, 320, 1, 32}, {241, 2, 1, 32}, {9, 3, 4, 8},
                              {3, 3, 24, 12},      {5, 2, 8, 8},      {7, 1, 32, 28},  {1, 1, 16, 4}};
  const RgbQuad table[256] = {};
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << "x" << c.bitCount);
    auto section = DibSection::create(dibHeader(c.width, c.height, c.bitCount), table);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->stride(), c.stride);
    EXPECT_EQ(section->imageSize(), c.stride * static_cast<std::size_t>(c.height));
    EXPECT_EQ(section->width(), c.width);
    EXPECT_EQ(section->height(), c.height);
    for (std::size_t i = 0; i < section->imageSize(); ++i) ASSERT_EQ(section->pixels()[i], 0) << i;
  }
}

TEST(DibSectionTest, PositiveHeightIsBottomUpNegativeIsTopDown) {
  auto bottomUp = DibSection::create(dibHeader(4, 3, 32), nullptr);
  auto topDown = DibSection::create(dibHeader(4, -3, 32), nullptr);
  ASSERT_TRUE(bottomUp && topDown);
  EXPECT_TRUE(bottomUp->bottomUp());
  EXPECT_FALSE(topDown->bottomUp());
  EXPECT_EQ(topDown->height(), 3);
  const PixelView view = bottomUp->lockPixels(Access::read);
  EXPECT_EQ(view.row(0), bottomUp->pixels() + 2 * bottomUp->stride());
  EXPECT_EQ(view.row(2), bottomUp->pixels());
  bottomUp->unlockPixels(Access::read);
}

TEST(DibSectionTest, KeepsTheColorTableItIsGiven) {
  const RgbQuad table[16] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
  BitmapInfoHeader header = dibHeader(4, 4, 4);
  auto full = DibSection::create(header, table);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->colorCount(), 16u);
  EXPECT_EQ(full->colorTable()[2].red, 9);
  header.biClrUsed = 3;
  auto used = DibSection::create(header, table);
  ASSERT_TRUE(used);
  EXPECT_EQ(used->colorCount(), 3u);
}

TEST(DibSectionTest, RefusesWhatTheDisplayCannotHold) {
  const RgbQuad table[256] = {};
  struct Bad {
    const char* why;
    BitmapInfoHeader header;
    const RgbQuad* colors;
    unsigned usage;
  };
  BitmapInfoHeader compressed = dibHeader(4, 4, 16);
  compressed.biCompression = 3;
  BitmapInfoHeader twoPlanes = dibHeader(4, 4, 16);
  twoPlanes.biPlanes = 2;
  BitmapInfoHeader shortHeader = dibHeader(4, 4, 16);
  shortHeader.biSize = 12;
  const Bad cases[] = {
      {"bit count 0", dibHeader(4, 4, 0), table, DIB_RGB_COLORS},
      {"bit count 2", dibHeader(4, 4, 2), table, DIB_RGB_COLORS},
      {"bit count 3", dibHeader(4, 4, 3), table, DIB_RGB_COLORS},
      {"bit count 12", dibHeader(4, 4, 12), table, DIB_RGB_COLORS},
      {"bit count 48", dibHeader(4, 4, 48), table, DIB_RGB_COLORS},
      {"zero width", dibHeader(0, 4, 16), table, DIB_RGB_COLORS},
      {"negative width", dibHeader(-4, 4, 16), table, DIB_RGB_COLORS},
      {"zero height", dibHeader(4, 0, 16), table, DIB_RGB_COLORS},
      {"INT_MIN height", dibHeader(4, INT_MIN, 16), table, DIB_RGB_COLORS},
      {"over 2 GiB", dibHeader(INT_MAX, INT_MAX, 32), table, DIB_RGB_COLORS},
      {"just over the limit", dibHeader(0x20000000, 1, 32), table, DIB_RGB_COLORS},
      {"compressed", compressed, table, DIB_RGB_COLORS},
      {"two planes", twoPlanes, table, DIB_RGB_COLORS},
      {"short header", shortHeader, table, DIB_RGB_COLORS},
      {"palette indexes", dibHeader(4, 4, 8), table, 1},
      {"no colour table", dibHeader(4, 4, 8), nullptr, DIB_RGB_COLORS},
  };
  const int before = liveObjectCount();
  for (const Bad& c : cases) {
    EXPECT_FALSE(DibSection::create(c.header, c.colors, c.usage)) << c.why;
  }
  EXPECT_EQ(liveObjectCount(), before);
}

TEST(DibSectionTest, FailsCleanlyWhenItsPixelMemoryCannotBeHad) {
  const int before = liveObjectCount();
  {
    memory::ScopedAllocationFailure failure([](std::size_t bytes) { return bytes == 480u * 320u; });
    EXPECT_FALSE(DibSection::create(dibHeader(240, 320, 16), nullptr));
  }
  EXPECT_EQ(liveObjectCount(), before);
}

}  // namespace
}  // namespace device::gdi
