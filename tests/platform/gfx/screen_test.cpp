#include "platform/gfx/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "platform/gfx/frame_buffer_screen.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/gdi_test_support.h"
#include "platform/gfx/nearest_color.h"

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
        const int d =
            (e.red - 0x12) * (e.red - 0x12) + (e.green - 0x34) * (e.green - 0x34) + (e.blue - 0x56) * (e.blue - 0x56);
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

using Box = std::array<int, 4>;  // left, top, right, bottom

std::vector<Box> changedSince(std::uint64_t generation) {
  std::vector<Box> boxes;
  for (const RECT& r : screen().changedSince(generation)) boxes.push_back({r.left, r.top, r.right, r.bottom});
  return boxes;
}

struct ChangeCase {
  const char* what;
  std::function<void(Screen&)> action;
  std::vector<Box> changed;  // none: the action only reads
};

// Each case on a fresh 8 x 6 screen: a write moves the counter by one and is
// named by the area it touched; a read moves nothing.
TEST(ScreenChangeTest, EveryWriteMovesTheCounterAndNamesItsAreaReadsDoNot) {
  const Rgb two[] = {{1, 2, 3}, {4, 5, 6}};
  auto image = gdi::testing::makeSection(4, 4, 32);
  ASSERT_TRUE(image);
  const auto copyOntoTheScreen = [&image](Screen&) {
    gdi::ScreenDC screenDc;
    auto memoryDc = gdi::MemoryDC::createCompatible(screenDc);
    ASSERT_TRUE(memoryDc);
    gdi::ScopedSelection selection(*memoryDc, *image);
    EXPECT_TRUE(gdi::bitBlt(screenDc, 1, 1, 4, 4, *memoryDc, 0, 0, gdi::SRCCOPY));
  };
  const ChangeCase cases[] = {
      {"fill", [](Screen& s) { s.fillRect(1, 1, 3, 3, 255, 0, 0); }, {{1, 1, 4, 4}}},
      {"fill partly off the screen", [](Screen& s) { s.fillRect(-2, 4, 5, 9, 255, 0, 0); }, {{0, 4, 3, 6}}},
      {"fill clipped away", [](Screen& s) { s.fillRect(50, 50, 3, 3, 255, 0, 0); }, {}},
      {"fill of no width", [](Screen& s) { s.fillRect(2, 2, 0, 3, 255, 0, 0); }, {}},
      {"pixel set", [](Screen& s) { s.setPixel(7, 5, 9, 9, 9); }, {{7, 5, 8, 6}}},
      {"pixels written", [&two](Screen& s) { s.writePixels(6, 0, 2, 1, two); }, {{6, 0, 8, 1}}},
      {"pixels written past the edge", [&two](Screen& s) { s.writePixels(7, 2, 2, 1, two); }, {{7, 2, 8, 3}}},
      {"write lock", [](Screen& s) { gdi::SurfaceLock lock(s, gdi::Access::write); }, {{0, 0, 8, 6}}},
      {"copy onto the screen", copyOntoTheScreen, {{0, 0, 8, 6}}},
      {"mode change",
       [](Screen&) {
         initScreen({5, 3, 16});
       },
       {{0, 0, 5, 3}}},
      {"pixel read", [](Screen& s) { s.pixel(0, 0); }, {}},
      {"read lock", [](Screen& s) { gdi::SurfaceLock lock(s, gdi::Access::read); }, {}},
      {"copy from the screen", [&image](Screen&) { EXPECT_TRUE(gdi::testing::copyScreenInto(*image)); }, {}},
      {"asking what changed", [](Screen& s) { s.changedSince(0); }, {}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    initScreen({8, 6, 16});
    const std::uint64_t before = screen().generation();
    c.action(screen());
    const std::uint64_t after = screen().generation();
    EXPECT_EQ(after, before + (c.changed.empty() ? 0 : 1));
    EXPECT_EQ(changedSince(before), c.changed);
    EXPECT_EQ(changedSince(after), std::vector<Box>{});
  }
  initScreen({});
}

TEST(ScreenChangeTest, NamesEveryWriteSinceACounterOldestFirstUnmerged) {
  initScreen({8, 6, 24});
  const std::uint64_t start = screen().generation();
  screen().fillRect(0, 0, 4, 4, 1, 1, 1);
  const std::uint64_t afterFirst = screen().generation();
  screen().fillRect(2, 2, 4, 4, 2, 2, 2);
  screen().fillRect(2, 2, 4, 4, 3, 3, 3);  // the same area again: named again
  EXPECT_EQ(changedSince(start), (std::vector<Box>{{0, 0, 4, 4}, {2, 2, 6, 6}, {2, 2, 6, 6}}));
  EXPECT_EQ(changedSince(afterFirst), (std::vector<Box>{{2, 2, 6, 6}, {2, 2, 6, 6}}));
  // A write of the whole screen says all there is to say.
  screen().fillRect(-1, -1, 10, 10, 4, 4, 4);
  screen().setPixel(1, 1, 5, 5, 5);
  EXPECT_EQ(changedSince(afterFirst), (std::vector<Box>{{0, 0, 8, 6}}));
  initScreen({});
}

TEST(ScreenChangeTest, WholeScreenWhenTheHistoryIsOutrunTheModeChangedOrTheCounterIsUnknown) {
  initScreen({80, 6, 16});
  const std::uint64_t start = screen().generation();
  const int writes = static_cast<int>(ChangeHistory::kRemembered) + 1;
  std::vector<Box> lastRemembered;
  for (int i = 0; i < writes; ++i) {
    screen().setPixel(i, 1, 255, 255, 255);
    if (i > 0) lastRemembered.push_back({i, 1, i + 1, 2});
  }
  EXPECT_EQ(changedSince(start), (std::vector<Box>{{0, 0, 80, 6}}));  // one write too many ago
  EXPECT_EQ(changedSince(start + 1), lastRemembered);                 // just within reach
  EXPECT_EQ(changedSince(screen().generation() + 1), (std::vector<Box>{{0, 0, 80, 6}}));

  screen().setPixel(0, 0, 1, 2, 3);
  const std::uint64_t beforeModeChange = screen().generation();
  initScreen({80, 6, 16});  // the same mode, but a new framebuffer
  const std::uint64_t afterModeChange = screen().generation();
  screen().setPixel(3, 4, 1, 2, 3);
  EXPECT_EQ(changedSince(beforeModeChange), (std::vector<Box>{{0, 0, 80, 6}}));
  EXPECT_EQ(changedSince(afterModeChange), (std::vector<Box>{{3, 4, 4, 5}}));
  initScreen({});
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
