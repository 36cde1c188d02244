// What the viewer sends, as X keysyms.
#include "platform/ui/keysyms.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(KeysymsTest, VirtualKeysNameTheKeysOfAUsKeyboard) {
  const struct {
    std::uint8_t virtualKey;
    std::uint32_t keysym;
  } cases[] = {
      {'A', 'a'},     {'Z', 'z'},     {'0', '0'},     {'9', '9'},     {0x08, 0xFF08}, {0x0D, 0xFF0D}, {0x10, 0xFFE1},
      {0x11, 0xFFE3}, {0x12, 0xFFE9}, {0x25, 0xFF51}, {0x2E, 0xFFFF}, {0x60, 0xFFB0}, {0x69, 0xFFB9}, {0x70, 0xFFBE},
      {0x7B, 0xFFC9}, {0xBA, ';'},    {0xBB, '='},    {0xC0, '`'},    {0xDE, '\''},   {0x07, 0},      {0xFF, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(device::keysymForVirtualKey(c.virtualKey), c.keysym) << int{c.virtualKey};
}

TEST(KeysymsTest, CharactersAreLatinOneOrUnicodeKeysyms) {
  const struct {
    char16_t character;
    std::uint32_t keysym;
  } cases[] = {
      {u'a', 'a'},         {u'~', '~'},     {u' ', ' '},     {0xE9, 0xE9},    {0xA0, 0xA0},    {0x20AC, 0x10020AC},
      {0x4E2D, 0x1004E2D}, {u'\r', 0xFF0D}, {u'\n', 0xFF0D}, {u'\t', 0xFF09}, {u'\b', 0xFF08}, {0x1B, 0xFF1B},
      {0x01, 0},           {0x7F, 0},       {0x85, 0},       {0xD800, 0},     {0xDFFF, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(device::keysymForCharacter(c.character), c.keysym) << int{c.character};
}

}  // namespace
