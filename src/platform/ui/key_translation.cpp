#include "platform/ui/key_translation.h"

#include "platform/ui/window_messages.h"

namespace device {
namespace {

struct Pair {
  std::uint8_t key;
  char plain;
  char shifted;
};

// Digits and punctuation: the character without and with shift.
constexpr Pair kSymbols[] = {
    {0x30, '0', ')'},  {0x31, '1', '!'}, {0x32, '2', '@'},  {0x33, '3', '#'}, {0x34, '4', '$'}, {0x35, '5', '%'},
    {0x36, '6', '^'},  {0x37, '7', '&'}, {0x38, '8', '*'},  {0x39, '9', '('}, {0xBA, ';', ':'}, {0xBB, '=', '+'},
    {0xBC, ',', '<'},  {0xBD, '-', '_'}, {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'}, {0x20, ' ', ' '},
};

}  // namespace

char16_t characterForKey(std::uint8_t virtualKey, bool shift, bool control) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    if (control) return static_cast<char16_t>(virtualKey - 'A' + 1);
    return static_cast<char16_t>(shift ? virtualKey : virtualKey + ('a' - 'A'));
  }
  if (control) return 0;
  switch (virtualKey) {
    case VK_BACK: return u'\b';
    case VK_TAB: return u'\t';
    case VK_RETURN: return u'\r';
    case VK_ESCAPE: return 0x1B;
    default: break;
  }
  for (const Pair& pair : kSymbols) {
    if (pair.key == virtualKey) return static_cast<char16_t>(shift ? pair.shifted : pair.plain);
  }
  return 0;
}

}  // namespace device
