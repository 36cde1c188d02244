#include <gtest/gtest.h>

#include <string>

#include "platform/core/text_conversion.h"
#include "platform/core/wide_format.h"

namespace {

TEST(WideFormatTest, FillsNumbersAndCutsToCapacity) {
  char16_t buffer[100];
  EXPECT_EQ(device::formatWide(buffer, 100, u"Client %d.%d.%d.%d is connected", {192, 168, 0, 5}), 31);
  EXPECT_EQ(std::u16string(buffer), u"Client 192.168.0.5 is connected");
  char16_t small[8];
  EXPECT_EQ(device::formatWide(small, 8, u"%d%% of %d", {50, 1000}), 7);
  EXPECT_EQ(std::u16string(small), u"50% of ");
}

TEST(TextConversionTest, Utf8ToWideAndBack) {
  const struct {
    const char* utf8;
    std::u16string wide;
  } cases[] = {
      {"A", u"A"},
      {"\xC3\xA9", u"\u00E9"},              // two bytes
      {"\xE2\x82\xAC", u"\u20AC"},          // three bytes
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // surrogate pair
      {"", u""},
  };
  for (const auto& c : cases) {
    char16_t wide[8] = {u'x'};
    ASSERT_EQ(device::multiByteToWide(c.utf8, wide, 8), static_cast<int>(c.wide.size() + 1)) << c.utf8;
    EXPECT_EQ(std::u16string(wide), c.wide);
    char bytes[8];
    ASSERT_GT(device::wideToMultiByte(wide, bytes, 8), 0);
    EXPECT_STREQ(bytes, c.utf8);
  }
}

TEST(TextConversionTest, InvalidOrTooLongTextFailsAndLeavesTheBuffer) {
  for (const char* bad : {"\x80", "\xC3", "\xC0\x80", "\xED\xA0\x80", "abc"}) {
    char16_t wide[3] = {u'q', u'q', u'q'};
    EXPECT_EQ(device::multiByteToWide(bad, wide, 3), 0) << bad;
    EXPECT_EQ(wide[0], u'q');
  }
  const char16_t lone[] = {0xD800, 0};
  char bytes[8];
  EXPECT_EQ(device::wideToMultiByte(lone, bytes, 8), 0);
}

}  // namespace
