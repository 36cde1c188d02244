#include "frame/palette_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "frame/reduction_helpers.h"

namespace {

class PaletteSearch : public testing::TestWithParam<unsigned> {};

TEST_P(PaletteSearch, FindsWhatScanningEveryEntryFinds) {
  const unsigned n = GetParam();
  const CPaletteSearch& search = CPaletteSearch::ForColours(n);
  std::mt19937 random(n);
  for (int i = 0; i < 200000; ++i) {
    const auto c = static_cast<std::uint32_t>(random());
    // Half the samples near the palette's own colours, where ties lie.
    Rgb pixel{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16)};
    if (i % 2 == 0) {
      const device::RgbQuad& e = g_DefaultPalette[(c >> 24) % n];
      auto near = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v + static_cast<int>(random() % 33) - 16, 0, 255)); };
      pixel = {near(e.blue), near(e.green), near(e.red)};
    }
    ASSERT_EQ(search.Nearest(pixel.blue, pixel.green, pixel.red), ReferenceNearest(pixel, n))
        << "(" << int{pixel.blue} << ", " << int{pixel.green} << ", " << int{pixel.red} << ") among " << n;
  }
}

TEST_P(PaletteSearch, FindsEveryEntryItSearches) {
  const unsigned n = GetParam();
  const CPaletteSearch& search = CPaletteSearch::ForColours(n);
  for (unsigned k = 0; k < n; ++k) {
    const device::RgbQuad& e = g_DefaultPalette[k];
    EXPECT_EQ(search.Nearest(e.blue, e.green, e.red), k);
  }
}

INSTANTIATE_TEST_SUITE_P(EntryCounts, PaletteSearch, testing::Values(1U, 2U, 3U, 4U, 16U, 100U, 256U),
                         [](const testing::TestParamInfo<unsigned>& tested) { return "First" + std::to_string(tested.param); });

TEST(PaletteSearchCount, IsClampedToThePalette) {
  EXPECT_EQ(&CPaletteSearch::ForColours(0), &CPaletteSearch::ForColours(1));
  EXPECT_EQ(&CPaletteSearch::ForColours(1000), &CPaletteSearch::ForColours(256));
  EXPECT_NE(&CPaletteSearch::ForColours(16), &CPaletteSearch::ForColours(256));
}

}  // namespace
