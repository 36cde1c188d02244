#include "viewer/protocol/us_keyboard.h"

#include "viewer/protocol/virtual_keys.h"

namespace lumivue::client {

namespace {

struct SymbolKey {
  std::uint8_t virtualKey;
  char plain;
  char shifted;
};

constexpr SymbolKey kSymbolKeys[] = {
    {'0', '0', ')'},          {'1', '1', '!'},          {'2', '2', '@'},           {'3', '3', '#'},
    {'4', '4', '$'},          {'5', '5', '%'},          {'6', '6', '^'},           {'7', '7', '&'},
    {'8', '8', '*'},          {'9', '9', '('},          {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},
};

}  // namespace

std::optional<KeyStroke> keyStrokeFor(char32_t character) {
  if (character >= U'a' && character <= U'z')
    return KeyStroke{static_cast<std::uint8_t>(character - U'a' + 'A'), false};
  if (character >= U'A' && character <= U'Z') return KeyStroke{static_cast<std::uint8_t>(character), true};
  if (character == U' ') return KeyStroke{VK_SPACE, false};
  if (character == U'\n' || character == U'\r') return KeyStroke{VK_RETURN, false};
  if (character == U'\t') return KeyStroke{VK_TAB, false};
  for (const SymbolKey& key : kSymbolKeys) {
    if (character == static_cast<char32_t>(key.plain)) return KeyStroke{key.virtualKey, false};
    if (character == static_cast<char32_t>(key.shifted)) return KeyStroke{key.virtualKey, true};
  }
  return std::nullopt;
}

}  // namespace lumivue::client
