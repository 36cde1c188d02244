#include "platform/gfx/font/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/device_config.h"
#include "platform/core/utf16_code_points.h"

namespace device::gdi {
namespace {

// Code points DejaVu Sans has outside the Basic Multilingual Plane, and some it lacks.
constexpr char32_t kGrinningFace = 0x1F600;
constexpr char32_t kDoubleStruckA = 0x1D538;
constexpr char32_t kMissing[] = {0x1F642, 0x10FFFD, 0xE000};

bool sameGlyph(const Glyph& a, const Glyph& b) {
  return a.advance == b.advance && a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
         a.coverage == b.coverage;
}

bool hasInk(const Glyph& glyph) {
  return std::any_of(glyph.coverage.begin(), glyph.coverage.end(), [](std::uint8_t c) { return c != 0; });
}

TEST(FontTest, SystemMetricsSuitADialogOnA240PixelScreen) {
  for (const Font* font : {&Font::system(), &Font::systemBold()}) {
    EXPECT_EQ(font->pixelSize(), Font::kSystemPixelSize);
    EXPECT_GT(font->ascent(), 0);
    EXPECT_GT(font->descent(), 0);
    EXPECT_GT(font->height(), font->ascent());
    EXPECT_EQ(font->height(), font->ascent() + font->descent());
    EXPECT_GE(font->averageCharWidth(), 4);
    EXPECT_LE(font->averageCharWidth(), 9);
    EXPECT_GE(font->underlineOffset(), 1);
    EXPECT_LT(font->underlineOffset(), font->descent());
  }
  EXPECT_GE(Font::systemBold().averageCharWidth(), Font::system().averageCharWidth());
  // Dialog units come from these metrics: a 130 x 125 unit dialog must fit the screen.
  EXPECT_LE(130 * Font::system().averageCharWidth() / 4, 240);
  EXPECT_LE(125 * Font::system().height() / 8, 320);
}

// The system font's em follows the DPI, at the device's unless asked for
// another, and each DPI's font is made once.
TEST(FontTest, SystemFontsSizeFollowsTheDpi) {
  const struct {
    int dpi;
    int pixelSize;
  } cases[] = {{96, 11}, {192, 22}, {144, 17}, {128, 15}, {48, 6}};
  for (const auto& c : cases) {
    for (const Font* font : {&Font::system(c.dpi), &Font::systemBold(c.dpi)}) {
      EXPECT_EQ(font->pixelSize(), c.pixelSize) << c.dpi;
    }
    EXPECT_EQ(&Font::system(c.dpi), &Font::system(c.dpi));
  }
  EXPECT_GE(Font::system(192).height(), 2 * Font::system(96).height() - 2);
  EXPECT_EQ(Font::system(192).averageCharWidth(), 2 * Font::system(96).averageCharWidth());

  const DeviceConfig saved = config();
  EXPECT_EQ(&Font::system(), &Font::system(96));
  DeviceConfig vga = saved;
  vga.dpi = 192;
  setConfig(vga);
  EXPECT_EQ(&Font::system(), &Font::system(192));
  EXPECT_EQ(&Font::systemBold(), &Font::systemBold(192));
  setConfig(saved);
}

TEST(FontTest, AverageWidthIsTheRoundedMeanOfTheLetters) {
  const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (const Font* font : {&Font::system(), &Font::systemBold()}) {
    int total = 0;
    for (char16_t letter : letters) total += font->glyph(letter).advance;
    const double mean = total / 52.0;
    EXPECT_LE(std::abs(font->averageCharWidth() - mean), 0.5) << mean;
  }
}

TEST(FontTest, LetterGlyphsFitTheLineAndAreAntiAliased) {
  const Font& font = Font::system();
  for (char16_t letter : std::u16string(u"AHMgjoy&@")) {
    const Glyph& glyph = font.glyph(letter);
    EXPECT_GT(glyph.advance, 0) << char(letter);
    EXPECT_LE(glyph.top, font.ascent()) << char(letter);
    EXPECT_GE(glyph.top - glyph.height, -font.descent()) << char(letter);
    EXPECT_EQ(glyph.coverage.size(), static_cast<std::size_t>(glyph.width * glyph.height));
    EXPECT_TRUE(hasInk(glyph)) << char(letter);
  }
  const Glyph& o = font.glyph(u'o');
  EXPECT_TRUE(std::any_of(o.coverage.begin(), o.coverage.end(), [](std::uint8_t c) { return c > 0 && c < 255; }));
  EXPECT_FALSE(hasInk(font.glyph(u' ')));
  EXPECT_GT(font.glyph(u' ').advance, 0);
}

TEST(FontTest, TextWidthIsTheSumOfAdvances) {
  const Font& font = Font::system();
  EXPECT_EQ(font.textWidth(u""), 0);
  const std::u16string text = u"Connect to Listening Client";
  int sum = 0;
  for (char16_t c : text) sum += font.glyph(c).advance;
  EXPECT_EQ(font.textWidth(text), sum);
  EXPECT_EQ(font.textWidth(u"ab"), font.textWidth(u"a") + font.textWidth(u"b"));
  EXPECT_GT(Font::systemBold().textWidth(text), font.textWidth(text));
}

TEST(FontTest, SurrogatePairIsOneCharacter) {
  const Font& font = Font::system();
  for (char32_t codePoint : {kGrinningFace, kDoubleStruckA}) {
    const Glyph& glyph = font.glyph(codePoint);
    EXPECT_TRUE(hasInk(glyph));
    EXPECT_FALSE(sameGlyph(glyph, font.glyph(kMissing[0]))) << "U+" << std::hex << unsigned{codePoint};
    const char16_t pair[] = {static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)),
                             static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF))};
    EXPECT_EQ(font.textWidth(std::u16string_view(pair, 2)), glyph.advance);
  }
}

TEST(FontTest, MissingCharactersShareTheVisibleMissingGlyphBox) {
  const Font& font = Font::system();
  const Glyph& box = font.glyph(kMissing[0]);
  EXPECT_TRUE(hasInk(box));
  EXPECT_GT(box.advance, 0);
  for (char32_t codePoint : kMissing) {
    EXPECT_TRUE(sameGlyph(font.glyph(codePoint), box)) << std::hex << unsigned{codePoint};
  }
  EXPECT_FALSE(sameGlyph(font.glyph(u'A'), box));
}

TEST(FontTest, MissingFileFailsNamingIt) {
  const std::string file = ::testing::TempDir() + "no-such-font.ttf";
  try {
    Font font(file, 11);
    FAIL() << "a font was made from a missing file";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
  }
}

TEST(FontTest, FileThatIsNoFontFailsNamingIt) {
  const std::string file = ::testing::TempDir() + "not-a-font.ttf";
  {
    std::ofstream out(file, std::ios::binary);
    out << "just some text, no glyphs";
  }
  try {
    Font font(file, 11);
    FAIL() << "a font was made from a text file";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
  }
  std::remove(file.c_str());
}

// Two fonts on the same file, one filled by two threads at once, must give
// the very same pictures: rendering is deterministic and the cache is safe.
TEST(FontTest, GlyphsAreTheSameFromEveryInstanceAndThread) {
  std::u32string codePoints;
  for (char32_t c = 0x20; c < 0x250; ++c) codePoints.push_back(c);
  codePoints += {kGrinningFace, kDoubleStruckA, kMissing[0], char32_t{0x20AC}, char32_t{0x2026}};

  Font shared(Font::kSystemFile, Font::kSystemPixelSize);
  std::vector<const Glyph*> seen[2];
  auto collect = [&](int which) {
    for (int pass = 0; pass < 3; ++pass) {
      seen[which].clear();
      for (char32_t c : codePoints) seen[which].push_back(&shared.glyph(c));
    }
  };
  std::thread first(collect, 0), second(collect, 1);
  first.join();
  second.join();

  Font separate(Font::kSystemFile, Font::kSystemPixelSize);
  for (std::size_t i = 0; i < codePoints.size(); ++i) {
    EXPECT_EQ(seen[0][i], seen[1][i]) << std::hex << unsigned{codePoints[i]};
    EXPECT_TRUE(sameGlyph(*seen[0][i], separate.glyph(codePoints[i]))) << std::hex << unsigned{codePoints[i]};
  }
}

TEST(CodePointTest, DecodesPairsAndReplacesLoneSurrogates) {
  const struct {
    std::u16string text;
    std::u32string expected;
  } cases[] = {
      {u"Ab", U"Ab"},
      {u"\U0001F600x", U"\U0001F600x"},
      {std::u16string{0xD83D}, U"\uFFFD"},                // high surrogate at the end
      {std::u16string{0xD83D, u'x'}, U"\uFFFDx"},         // followed by no low one
      {std::u16string{0xDE00, 0xD83D}, U"\uFFFD\uFFFD"},  // low before high
      {std::u16string{0xD83D, 0xD83D, 0xDE00}, U"\uFFFD\U0001F600"},
  };
  for (const auto& c : cases) {
    std::u32string decoded;
    for (std::size_t at = 0; at < c.text.size();) decoded.push_back(nextCodePoint(c.text, at));
    EXPECT_EQ(decoded, c.expected);
  }
}

}  // namespace
}  // namespace device::gdi
