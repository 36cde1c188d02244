#include "platform/gfx/device_context.h"

#include <gtest/gtest.h>

#include <vector>

#include "gdi_test_support.h"
#include "platform/core/memory.h"
#include "platform/gfx/screen.h"

namespace device::gdi {
namespace {

class DeviceCapsTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { initScreen({16, 8, GetParam()}); }
  void TearDown() override { initScreen({}); }
};

TEST_P(DeviceCapsTest, ReportsTheScreensDepthAndPalette) {
  const bool palette = GetParam() == 8;
  ScreenDC screenDc;
  auto memoryDc = MemoryDC::createCompatible(screenDc);
  ASSERT_TRUE(memoryDc);
  for (const DeviceContext* dc :
       {static_cast<const DeviceContext*>(&screenDc), static_cast<const DeviceContext*>(memoryDc.get())}) {
    EXPECT_EQ(dc->deviceCaps(BITSPIXEL), GetParam());
    EXPECT_EQ((dc->deviceCaps(RASTERCAPS) & RC_PALETTE) != 0, palette);
    EXPECT_EQ(dc->deviceCaps(SIZEPALETTE), palette ? 256 : 0);
    EXPECT_EQ(dc->deviceCaps(0), 0);
  }
}

TEST_P(DeviceCapsTest, ReadsSystemPaletteEntriesOnlyFromAPaletteDevice) {
  ScreenDC dc;
  std::vector<PaletteEntry> entries(300, PaletteEntry{7, 7, 7, 7});
  const unsigned written = dc.systemPaletteEntries(0, 256, entries.data());
  if (GetParam() != 8) {
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(entries[0].red, 7);
    return;
  }
  ASSERT_EQ(written, 256u);
  const auto& palette = screen().systemPalette();
  for (unsigned i = 0; i < 256; ++i) {
    EXPECT_EQ(entries[i].red, palette[i].red);
    EXPECT_EQ(entries[i].green, palette[i].green);
    EXPECT_EQ(entries[i].blue, palette[i].blue);
  }
  EXPECT_EQ(entries[256].red, 7);  // nothing past the palette
  EXPECT_EQ(dc.systemPaletteEntries(250, 100, entries.data()), 6u);
  EXPECT_EQ(entries[0].red, palette[250].red);
  EXPECT_EQ(dc.systemPaletteEntries(256, 1, entries.data()), 0u);
}

INSTANTIATE_TEST_SUITE_P(Depths, DeviceCapsTest, ::testing::Values(8, 16, 24, 32));

TEST(MemoryDCTest, SelectionHandsBackThePreviousBitmap) {
  ScreenDC screenDc;
  auto dc = MemoryDC::createCompatible(screenDc);
  ASSERT_TRUE(dc);
  auto first = testing::makeSection(4, 4, 32);
  auto second = testing::makeSection(4, 4, 24);
  DibSection* original = &dc->selectedBitmap();
  EXPECT_EQ(original->width(), 1);
  EXPECT_EQ(original->bitCount(), 1);
  EXPECT_EQ(dc->select(first.get()), original);
  EXPECT_EQ(dc->select(second.get()), first.get());
  EXPECT_EQ(&dc->selectedBitmap(), second.get());
  EXPECT_EQ(dc->select(nullptr), nullptr);
  EXPECT_EQ(&dc->selectedBitmap(), second.get());
  EXPECT_EQ(dc->select(original), second.get());
}

TEST(MemoryDCTest, ABitmapLivesInOneContextAtATime) {
  ScreenDC screenDc;
  auto a = MemoryDC::createCompatible(screenDc);
  auto b = MemoryDC::createCompatible(screenDc);
  auto section = testing::makeSection(4, 4, 32);
  ASSERT_TRUE(a && b && section);
  {
    ScopedSelection inA(*a, *section);
    EXPECT_TRUE(inA.selected());
    ScopedSelection inB(*b, *section);
    EXPECT_FALSE(inB.selected());
    EXPECT_NE(&b->selectedBitmap(), section.get());
  }
  EXPECT_NE(&a->selectedBitmap(), section.get());
  ScopedSelection inB(*b, *section);
  EXPECT_TRUE(inB.selected());
}

TEST(MemoryDCTest, DeletingTheSelectedBitmapLeavesTheContextUsable) {
  ScreenDC screenDc;
  auto dc = MemoryDC::createCompatible(screenDc);
  ASSERT_TRUE(dc);
  DibSection* original = &dc->selectedBitmap();
  auto section = testing::makeSection(4, 4, 32);
  dc->select(section.get());
  section.reset();
  EXPECT_EQ(&dc->selectedBitmap(), original);
  EXPECT_TRUE(bitBlt(*dc, 0, 0, 4, 4, screenDc, 0, 0, SRCCOPY));
}

TEST(MemoryDCTest, EveryObjectIsCountedUntilDeleted) {
  const int before = liveObjectCount();
  {
    ScreenDC screenDc;
    auto dc = MemoryDC::createCompatible(screenDc);
    auto section = testing::makeSection(4, 4, 16);
    EXPECT_EQ(liveObjectCount(), before + 4);  // screen context, memory context, its bitmap, section
  }
  EXPECT_EQ(liveObjectCount(), before);
}

TEST(MemoryDCTest, CreationFailsCleanlyWithoutMemory) {
  const int before = liveObjectCount();
  {
    ScreenDC screenDc;
    memory::ScopedAllocationFailure failure([](std::size_t) { return true; });
    EXPECT_FALSE(MemoryDC::createCompatible(screenDc));
  }
  EXPECT_EQ(liveObjectCount(), before);
}

}  // namespace
}  // namespace device::gdi
