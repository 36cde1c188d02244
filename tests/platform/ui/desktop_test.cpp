#include "platform/ui/desktop.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/nearest_color.h"
#include "platform/gfx/screen.h"
#include "platform/ui/test_card.h"
#include "platform/ui/wallpaper_png.h"

namespace device {
namespace {

std::vector<Rgb> screenPixels() {
  std::vector<Rgb> pixels;
  for (int y = 0; y < screen().height(); ++y) {
    for (int x = 0; x < screen().width(); ++x) pixels.push_back(screen().pixel(x, y));
  }
  return pixels;
}

std::size_t distinctColors(const std::vector<Rgb>& pixels) {
  std::set<std::uint32_t> colors;
  for (const Rgb& p : pixels) colors.insert(packRgb(p.red, p.green, p.blue));
  return colors.size();
}

class TestCardTest : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { initScreen({}); }
};

TEST_P(TestCardTest, PaintsManyColorsTheSameWayEveryTime) {
  initScreen({240, 320, GetParam()});
  paintTestCard();
  const std::vector<Rgb> first = screenPixels();
  // The palette device has only its 256; the others far more.
  EXPECT_GE(distinctColors(first), GetParam() == 8 ? 60u : 1500u);
  screen().fillRect(0, 0, 240, 320, 1, 2, 3);
  paintTestCard();
  EXPECT_TRUE(first == screenPixels());
}

INSTANTIATE_TEST_SUITE_P(Depths, TestCardTest, ::testing::Values(8, 16, 24, 32));

// The desktop is calm: away from the name every row is one colour, the rows
// darken smoothly from top to bottom, and the name stands out in the middle.
TEST(DesktopTest, AGradientWithTheNameAcrossTheMiddle) {
  for (const ScreenMode mode : {ScreenMode{240, 320, 16}, ScreenMode{480, 640, 32}, ScreenMode{1920, 1080, 32}}) {
    SCOPED_TRACE(mode.width);
    initScreen(mode);
    paintDesktop();
    const Rgb top = screen().pixel(0, 0);
    const Rgb bottom = screen().pixel(0, mode.height - 1);
    EXPECT_GT(top.blue, bottom.blue + 40);
    int plainRows = 0;
    int nameRows = 0;
    int previousBlue = 256;
    for (int y = 0; y < mode.height; ++y) {
      const Rgb edge = screen().pixel(0, y);
      EXPECT_LE(edge.blue, previousBlue) << "row " << y;
      // No band edges: the next level down at most (5-bit blue steps by 8 or 9).
      if (previousBlue != 256) {
        EXPECT_LE(previousBlue - edge.blue, 9) << "a step at row " << y;
      }
      previousBlue = edge.blue;
      bool plain = true;
      for (int x = 1; x < mode.width && plain; ++x) plain = screen().pixel(x, y) == edge;
      (plain ? plainRows : nameRows) += 1;
      if (!plain) {
        EXPECT_NEAR(y, mode.height / 2, mode.height / 8) << "ink away from the middle";
      }
    }
    EXPECT_GT(nameRows, mode.width / 40);
    EXPECT_GT(plainRows, mode.height * 3 / 4);
  }
  initScreen({});
}

TEST(DesktopSizesTest, PaintsScreensOfAnySize) {
  for (const ScreenMode mode :
       {ScreenMode{1, 1, 16}, ScreenMode{3, 200, 24}, ScreenMode{300, 2, 32}, ScreenMode{1920, 1080, 32}}) {
    initScreen(mode);
    paintDesktop();
    EXPECT_GE(distinctColors(screenPixels()), 1u);
    paintTestCard();
    EXPECT_GE(distinctColors(screenPixels()), 1u);
  }
  initScreen({});
}

// A PNG written with libpng into a temporary file, removed afterwards.
class PngFile {
 public:
  explicit PngFile(const std::string& name)
      : m_path((std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".png")).string()) {}
  ~PngFile() { std::remove(m_path.c_str()); }
  const std::string& path() const { return m_path; }

  bool write(unsigned width, unsigned height, const std::vector<std::uint8_t>& rgb) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, m_path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  }

 private:
  std::string m_path;
};

class WallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override { initScreen({4, 4, 24}); }
  void TearDown() override { initScreen({}); }
};

TEST_F(WallpaperTest, LoadsAnImageOfTheScreensSizePixelForPixel) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < 16; ++i) {
    rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i * 3)});
  }
  PngFile file("wallpaper-exact");
  ASSERT_TRUE(file.write(4, 4, rgb));
  ASSERT_TRUE(loadWallpaperPng(file.path()));
  for (int i = 0; i < 16; ++i) {
    const Rgb expected{rgb[static_cast<std::size_t>(3 * i)], rgb[static_cast<std::size_t>(3 * i + 1)],
                       rgb[static_cast<std::size_t>(3 * i + 2)]};
    EXPECT_EQ(screen().pixel(i % 4, i / 4), expected) << i;
  }
}

TEST_F(WallpaperTest, ScalesUpToCoverTheScreen) {
  // 2 x 2 quadrants onto 4 x 4.
  PngFile file("wallpaper-scaled");
  ASSERT_TRUE(file.write(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
  ASSERT_TRUE(loadWallpaperPng(file.path()));
  const Rgb quadrant[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(screen().pixel(x, y), quadrant[(y / 2) * 2 + x / 2]) << x << "," << y;
  }
}

TEST_F(WallpaperTest, CropsTheOverhangingSidesEqually) {
  // 8 x 4 columns of different greys onto 4 x 4: columns 2..5 show.
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) rgb.insert(rgb.end(), 3, static_cast<std::uint8_t>(x * 30));
  }
  PngFile file("wallpaper-cropped");
  ASSERT_TRUE(file.write(8, 4, rgb));
  ASSERT_TRUE(loadWallpaperPng(file.path()));
  for (int x = 0; x < 4; ++x) {
    const auto grey = static_cast<std::uint8_t>((x + 2) * 30);
    EXPECT_EQ(screen().pixel(x, 1), (Rgb{grey, grey, grey})) << x;
  }
}

TEST_F(WallpaperTest, RefusesWhatIsNotAReadablePngAndKeepsTheScreen) {
  screen().fillRect(0, 0, 4, 4, 9, 8, 7);
  PngFile garbage("wallpaper-garbage");
  {
    std::ofstream out(garbage.path(), std::ios::binary);
    out << "this is not an image at all, just some text";
  }
  PngFile truncated("wallpaper-truncated");
  PngFile whole("wallpaper-whole");
  ASSERT_TRUE(whole.write(4, 4, std::vector<std::uint8_t>(48, 200)));
  {
    std::ifstream in(whole.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(truncated.path(), std::ios::binary);
    out << bytes.substr(0, bytes.size() / 2);
  }
  // A real image whose header claims an enormous size (its checksum made to
  // match): refused before anything is decoded.
  PngFile huge("wallpaper-huge");
  {
    std::ifstream in(whole.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const unsigned char size[8] = {0, 0, 0x9C, 0x40, 0, 0, 0x9C, 0x40};  // 40000 x 40000
    bytes.replace(16, 8, reinterpret_cast<const char*>(size), 8);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));  // chunk type and data
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(29 + i)] = static_cast<char>(crc >> (24 - 8 * i));
    std::ofstream out(huge.path(), std::ios::binary);
    out << bytes;
  }
  const struct {
    std::string path;
    const char* why;
  } cases[] = {
      {garbage.path(), "not a PNG image"},
      {truncated.path(), "truncated or damaged: "},
      {huge.path(), "too large: 40000x40000 pixels"},
      {garbage.path() + ".missing", "cannot open: No such file or directory"},
      {"", "cannot open: "},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(loadWallpaperPng(c.path, &why)) << c.path;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.path << ": " << why;
  }
  EXPECT_EQ(screen().pixel(2, 2), (Rgb{9, 8, 7}));
}

}  // namespace
}  // namespace device
