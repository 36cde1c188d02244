#include "viewer/protocol/utf8.h"

#include <gtest/gtest.h>

namespace lumivue::client {
namespace {

TEST(Utf8, DecodesEveryLength) {
  EXPECT_EQ(decodeUtf8(""), std::u32string());
  EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600, U'z'}));
  EXPECT_EQ(decodeUtf8("\xDF\xBF\xE0\xA0\x80"), (std::u32string{0x7FF, 0x800}));
  EXPECT_EQ(decodeUtf8("\xF4\x8F\xBF\xBF"), std::u32string{0x10FFFF});
}

TEST(Utf8, RejectsMalformedText) {
  const char* const malformed[] = {
      "\x80",              // continuation without a lead
      "\xC3",              // cut short
      "\xE2\x82",          // cut short
      "\xC3\x41",          // lead followed by ASCII
      "\xC0\x80",          // overlong NUL
      "\xE0\x80\xAF",      // overlong '/'
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xFF",              // never valid
  };
  for (const char* text : malformed) EXPECT_FALSE(decodeUtf8(text)) << text;
}

TEST(Utf8, EncodeIsTheInverseOfDecode) {
  for (const char32_t c : {char32_t{0x41}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                           char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
    EXPECT_EQ(decodeUtf8(encodeUtf8(c)), std::u32string(1, c)) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_EQ(encodeUtf8(0xE9), "\xC3\xA9");
  EXPECT_EQ(encodeUtf8(0x20AC), "\xE2\x82\xAC");
}

}  // namespace
}  // namespace lumivue::client
