#include "platform/gfx/screen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/gfx/gdi.h"

namespace device {
namespace {

struct ModeCase {
  const char* text;
  std::optional<ScreenMode> expected;
};

TEST(ScreenModeTest, ParsesWidthHeightAndDepth) {
  const ModeCase cases[] = {
      {"240x320x16", ScreenMode{240, 320, 16}},
      {"1920x1080x32", ScreenMode{1920, 1080, 32}},
      {"1x1x8", ScreenMode{1, 1, 8}},
      {"8192x8192x24", ScreenMode{8192, 8192, 24}},
      {"8193x100x16", std::nullopt},
      {"0x320x16", std::nullopt},
      {"240x0x16", std::nullopt},
      {"240x320x15", std::nullopt},
      {"240x320x12", std::nullopt},
      {"240x320", std::nullopt},
      {"240x320x16x1", std::nullopt},
      {"-240x320x16", std::nullopt},
      {"+240x320x16", std::nullopt},
      {"240X320X16", std::nullopt},
      {" 240x320x16", std::nullopt},
      {"240x320x16 ", std::nullopt},
      {"240xx320x16", std::nullopt},
      {"x320x16", std::nullopt},
      {"240x320x", std::nullopt},
      {"99999999999x320x16", std::nullopt},
      {"", std::nullopt},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto mode = parseScreenMode(c.text);
    ASSERT_EQ(mode.has_value(), c.expected.has_value());
    if (mode) {
      EXPECT_EQ(mode->width, c.expected->width);
      EXPECT_EQ(mode->height, c.expected->height);
      EXPECT_EQ(mode->bitsPerPixel, c.expected->bitsPerPixel);
    }
  }
}

class ScreenTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { initScreen({7, 5, GetParam()}); }
  void TearDown() override { initScreen({}); }
};

TEST_P(ScreenTest, InitReplacesTheFramebufferWithABlackOne) {
  screen().fillRect(0, 0, 7, 5, 255, 255, 255);
  initScreen({9, 4, GetParam()});
  EXPECT_EQ(systemMetric(SM_CXSCREEN), 9);
  EXPECT_EQ(systemMetric(SM_CYSCREEN), 4);
  EXPECT_EQ(systemMetric(2), 0);
  EXPECT_EQ(screen().bitsPerPixel(), GetParam());
  EXPECT_EQ(screen().isPaletteDevice(), GetParam() == 8);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 9; ++x) EXPECT_EQ(screen().pixel(x, y), (Rgb{0, 0, 0})) << x << "," << y;
  }
}

TEST_P(ScreenTest, FillRectIsClippedAndLeavesTheRestAlone) {
  screen().fillRect(-3, 3, 5, 10, 255, 255, 255);
  screen().setPixel(6, 0, 255, 0, 0);
  screen().setPixel(7, 0, 0, 255, 0);  // outside: ignored
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      const bool inFill = x < 2 && y >= 3;
      const Rgb expected = inFill ? Rgb{255, 255, 255} : (x == 6 && y == 0) ? Rgb{255, 0, 0} : Rgb{0, 0, 0};
      EXPECT_EQ(screen().pixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(screen().pixel(7, 0), (Rgb{0, 0, 0}));
}

TEST_P(ScreenTest, StoresColorsAsTheFormatHoldsThem) {
  screen().setPixel(1, 1, 0x12, 0x34, 0x56);
  const Rgb stored = screen().pixel(1, 1);
  switch (GetParam()) {
    case 16:  // 5-6-5, widened by repeating the top bits
      EXPECT_EQ(stored, (Rgb{0x10, 0x34, 0x52}));
      break;
    case 8: {  // the nearest system palette colour
      const PaletteEntry entry = screen().systemPalette()[0];
      int bestDistance = 1 << 30;
      Rgb best{entry.red, entry.green, entry.blue};
      for (const PaletteEntry& e : screen().systemPalette()) {
        const int d = (e.red - 0x12) * (e.red - 0x12) + (e.green - 0x34) * (e.green - 0x34) +
                      (e.blue - 0x56) * (e.blue - 0x56);
        if (d < bestDistance) {
          bestDistance = d;
          best = {e.red, e.green, e.blue};
        }
      }
      EXPECT_EQ(stored, best);
      break;
    }
    default: EXPECT_EQ(stored, (Rgb{0x12, 0x34, 0x56}));
  }
}

TEST_P(ScreenTest, WritePixelsPlacesRowsTopFirstAndClips) {
  const Rgb image[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  screen().writePixels(5, 3, 2, 2, image);
  screen().writePixels(6, 4, 2, 2, image);  // only its first pixel lands
  EXPECT_EQ(screen().pixel(5, 3), (Rgb{255, 0, 0}));
  EXPECT_EQ(screen().pixel(6, 3), (Rgb{0, 255, 0}));
  EXPECT_EQ(screen().pixel(5, 4), (Rgb{0, 0, 255}));
  EXPECT_EQ(screen().pixel(6, 4), (Rgb{255, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenTest, ::testing::Values(8, 16, 24, 32));

TEST(SystemPaletteTest, HoldsEveryColorOnceBlackAndWhiteIncluded) {
  const auto& palette = screen().systemPalette();
  std::set<std::uint32_t> colors;
  for (const PaletteEntry& entry : palette) {
    colors.insert(packRgb(entry.red, entry.green, entry.blue));
    EXPECT_EQ(entry.flags, 0);
  }
  EXPECT_EQ(colors.size(), 256u);
  EXPECT_TRUE(colors.count(0x000000) && colors.count(0xFFFFFF));
}

// A drawing thread fills the whole screen with one colour after another while
// this thread copies it: every copy must show one colour only.
TEST(ScreenConcurrencyTest, CopiesNeverSeeHalfAFill) {
  initScreen({240, 320, 32});
  std::atomic<bool> stop{false};
  std::atomic<int> fills{0};
  std::thread painter([&] {
    for (int i = 0; !stop.load(); ++i) {
      const auto c = static_cast<std::uint8_t>(i % 2 ? 255 : 10);
      screen().fillRect(0, 0, 240, 320, c, c, c);
      fills.fetch_add(1);
    }
  });
  BitmapInfoHeader header;
  header.biWidth = 240;
  header.biHeight = 320;
  header.biBitCount = 32;
  auto section = gdi::DibSection::create(header, nullptr);
  ASSERT_TRUE(section);
  gdi::ScreenDC screenDc;
  auto memoryDc = gdi::MemoryDC::createCompatible(screenDc);
  ASSERT_TRUE(memoryDc);
  gdi::ScopedSelection selection(*memoryDc, *section);
  int torn = 0;
  int copies = 0;
  // Until the painter has been busy for a while: at least 300 copies and 50 fills.
  for (; copies < 300 || (fills.load() < 50 && copies < 100000); ++copies) {
    gdi::bitBlt(*memoryDc, 0, 0, 240, 320, screenDc, 0, 0, gdi::SRCCOPY);
    const std::uint8_t* p = section->pixels();
    for (std::size_t i = 0; i < section->imageSize(); i += 4) torn += p[i] != p[0];
  }
  stop = true;
  painter.join();
  EXPECT_EQ(torn, 0);
  initScreen({});
}

}  // namespace
}  // namespace device
