#include "viewer/protocol/input_builders.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/key_translation.h"
#include "viewer/protocol/us_keyboard.h"
#include "viewer/protocol/virtual_keys.h"

namespace lumivue::client {
namespace {

bool sameEvent(const InputEvent& a, const InputEvent& b) {
  return a.uMsg == b.uMsg && a.wParam == b.wParam && a.x == b.x && a.y == b.y && a.ptDown.x == b.ptDown.x &&
         a.ptDown.y == b.ptDown.y;
}

std::vector<InputEvent> keys(std::initializer_list<std::pair<std::uint8_t, bool>> strokes) {
  std::vector<InputEvent> events;
  for (const auto& [key, down] : strokes) events.push_back(keyEvent(key, down));
  return events;
}

void expectEvents(const std::vector<InputEvent>& actual, const std::vector<InputEvent>& expected, char32_t c) {
  ASSERT_EQ(actual.size(), expected.size()) << "U+" << std::hex << static_cast<unsigned>(c);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_TRUE(sameEvent(actual[i], expected[i])) << "U+" << std::hex << static_cast<unsigned>(c) << " event " << i;
  }
}

TEST(InputBuilders, KeyAndPointerEvents) {
  const InputEvent down = keyEvent(0x41, true);
  EXPECT_EQ(down.uMsg, WM_KEYDOWN);
  EXPECT_EQ(down.wParam, 0x41u);
  EXPECT_EQ(keyEvent(0x41, false).uMsg, WM_KEYUP);
  const InputEvent tap = pointerEvent(INPUT_TAP, 1234, 65535);
  EXPECT_EQ(tap.uMsg, INPUT_TAP);
  EXPECT_EQ(tap.x, 1234);
  EXPECT_EQ(tap.y, 65535);
  EXPECT_EQ(tap.wParam, 0u);
}

// UTF-8 bytes, the first in bits 8-15 and the second in bits 0-7; a character
// of one byte ends with the zero byte that ends the device's string.
TEST(InputBuilders, CharacterEventCarriesUtf8Bytes) {
  struct Case {
    char32_t character;
    std::uint32_t wParam;
  };
  for (const Case c : {Case{U'A', 0x4100}, Case{0x01, 0x0100}, Case{0x7F, 0x7F00}, Case{0x80, 0xC280},
                       Case{0xE9, 0xC3A9}, Case{0x3A9, 0xCEA9}, Case{0x5D0, 0xD790}, Case{0x7FF, 0xDFBF}}) {
    const auto event = characterEvent(c.character);
    ASSERT_TRUE(event) << std::hex << static_cast<unsigned>(c.character);
    EXPECT_EQ(event->uMsg, WM_IME_CHAR);
    EXPECT_EQ(event->wParam, c.wParam) << std::hex << static_cast<unsigned>(c.character);
  }
}

// The device reads at most two bytes up to a zero byte: NUL would be empty
// text, and three- and four-byte characters do not fit.
TEST(InputBuilders, CharactersThatCannotTravel) {
  for (const char32_t c : {char32_t{0}, char32_t{0x800}, char32_t{0x20AC}, char32_t{0xFFFD}, char32_t{0x1F600}}) {
    EXPECT_FALSE(characterEvent(c)) << std::hex << static_cast<unsigned>(c);
    EXPECT_TRUE(eventsToType(c).empty()) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(InputBuilders, TypingPicksTheEvent) {
  expectEvents(eventsToType(U'a'), keys({{'A', true}, {'A', false}}), U'a');
  expectEvents(eventsToType(U'Z'), keys({{VK_SHIFT, true}, {'Z', true}, {'Z', false}, {VK_SHIFT, false}}), U'Z');
  expectEvents(eventsToType(U'7'), keys({{'7', true}, {'7', false}}), U'7');
  expectEvents(eventsToType(U'?'), keys({{VK_SHIFT, true}, {VK_OEM_2, true}, {VK_OEM_2, false}, {VK_SHIFT, false}}),
               U'?');
  expectEvents(eventsToType(U' '), keys({{VK_SPACE, true}, {VK_SPACE, false}}), U' ');
  expectEvents(eventsToType(U'\n'), keys({{VK_RETURN, true}, {VK_RETURN, false}}), U'\n');
  expectEvents(eventsToType(U'\t'), keys({{VK_TAB, true}, {VK_TAB, false}}), U'\t');
  expectEvents(eventsToType(U'\u00e9'), {*characterEvent(U'\u00e9')}, U'\u00e9');
  expectEvents(eventsToType(0x1B), {*characterEvent(0x1B)}, 0x1B);
}

// Every printable ASCII character has a key, and the device's own keyboard
// types exactly that character for it.
TEST(UsKeyboard, DeviceTypesTheSameCharacter) {
  for (char32_t c = 0x20; c <= 0x7E; ++c) {
    const auto stroke = keyStrokeFor(c);
    ASSERT_TRUE(stroke) << static_cast<char>(c);
    EXPECT_EQ(static_cast<char32_t>(device::characterForKey(stroke->virtualKey, stroke->shift, false)), c)
        << static_cast<char>(c);
  }
  EXPECT_EQ(device::characterForKey(keyStrokeFor(U'\n')->virtualKey, false, false), u'\r');
  EXPECT_EQ(device::characterForKey(keyStrokeFor(U'\t')->virtualKey, false, false), u'\t');
}

TEST(UsKeyboard, NoKeyForOtherCharacters) {
  for (const char32_t c : {char32_t{0}, char32_t{0x7F}, char32_t{0x1B}, char32_t{0xA0}, char32_t{0xE9}}) {
    EXPECT_FALSE(keyStrokeFor(c)) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace lumivue::client
