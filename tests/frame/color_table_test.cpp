#include "frame/color_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame/default_palette.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"

namespace {

using device::RgbQuad;

bool SameQuad(const RgbQuad& a, const RgbQuad& b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red && a.reserved == b.reserved;
}

class ColorTableTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { device::initScreen({16, 16, GetParam()}); }
  void TearDown() override { device::initScreen({}); }
  bool PaletteDevice() const { return GetParam() == 8; }
};

TEST_P(ColorTableTest, GreyRampsWhateverTheDisplay) {
  for (const unsigned count : {2u, 16u, 256u}) {
    SCOPED_TRACE(count);
    std::vector<RgbQuad> table(count, RgbQuad{9, 9, 9, 9});
    BuildColorTable(device::gdi::ScreenDC(), table.data(), count, true);
    const unsigned step = 255 / (count - 1);  // 255, 17, 1
    for (unsigned i = 0; i < count; ++i) {
      const auto level = static_cast<std::uint8_t>(i * step);
      EXPECT_TRUE(SameQuad(table[i], RgbQuad{level, level, level, 0})) << i;
    }
  }
}

TEST_P(ColorTableTest, ColorsComeFromTheSystemPaletteOnlyWhenItsSizeMatches) {
  for (const unsigned count : {2u, 16u, 256u}) {
    SCOPED_TRACE(count);
    std::vector<RgbQuad> table(count, RgbQuad{9, 9, 9, 9});
    BuildColorTable(device::gdi::ScreenDC(), table.data(), count, false);
    const bool fromSystem = PaletteDevice() && count == 256;
    for (unsigned i = 0; i < count; ++i) {
      const device::PaletteEntry& system = device::screen().systemPalette()[i];
      const RgbQuad expected = fromSystem ? RgbQuad{system.blue, system.green, system.red, 0} : g_DefaultPalette[i];
      EXPECT_TRUE(SameQuad(table[i], expected)) << i;
    }
  }
}

TEST_P(ColorTableTest, WritesNothingAbove256Entries) {
  std::vector<RgbQuad> table(300, RgbQuad{9, 9, 9, 9});
  BuildColorTable(device::gdi::ScreenDC(), table.data(), 257, true);
  BuildColorTable(device::gdi::ScreenDC(), table.data(), 300, false);
  for (const RgbQuad& entry : table) ASSERT_TRUE(SameQuad(entry, RgbQuad{9, 9, 9, 9}));
}

INSTANTIATE_TEST_SUITE_P(Depths, ColorTableTest, ::testing::Values(8, 16, 24, 32));

TEST(ColorTablePaletteDeviceTest, FallsBackToTheBuiltInPaletteWithoutScratchMemory) {
  device::initScreen({16, 16, 8});
  std::vector<RgbQuad> table(256);
  {
    device::memory::ScopedAllocationFailure failure([](std::size_t) { return true; });
    BuildColorTable(device::gdi::ScreenDC(), table.data(), 256, false);
  }
  for (unsigned i = 0; i < 256; ++i) EXPECT_TRUE(SameQuad(table[i], g_DefaultPalette[i])) << i;
  device::initScreen({});
}

// The two sources must be told apart by anyone who reads the table.
TEST(ColorTablePaletteDeviceTest, SystemPaletteIsNotTheBuiltInOne) {
  device::initScreen({16, 16, 8});
  std::vector<RgbQuad> table(256);
  BuildColorTable(device::gdi::ScreenDC(), table.data(), 256, false);
  int differing = 0;
  for (unsigned i = 0; i < 256; ++i) differing += !SameQuad(table[i], g_DefaultPalette[i]);
  EXPECT_GT(differing, 128);
  device::initScreen({});
}

}  // namespace
