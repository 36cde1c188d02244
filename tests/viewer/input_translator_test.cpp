#include "viewer/window/input_translator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "viewer/protocol/absolute_position.h"
#include "viewer/protocol/input_builders.h"
#include "viewer/protocol/virtual_keys.h"

namespace lumivue::viewer {
namespace {

using client::InputEvent;

// A 240x320 screen drawn at twice its size.
constexpr PointerMapping kMapping{480, 640, 240, 320};

SDL_Event button(Uint32 type, int x, int y, Uint8 clicks = 1, Uint8 which = SDL_BUTTON_LEFT) {
  SDL_Event event{};
  event.type = type;
  event.button.button = which;
  event.button.clicks = clicks;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

SDL_Event focusLost() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return event;
}

struct Expected {
  std::uint32_t code;
  std::uint32_t wParam;
  int pixelX;  // device pixels, for pointer events
  int pixelY;
};

Expected pointerAt(std::uint32_t code, int pixelX, int pixelY) { return {code, 0, pixelX, pixelY}; }
Expected keyed(std::uint32_t code, std::uint32_t wParam) { return {code, wParam, -1, -1}; }

class InputTranslatorTest : public ::testing::Test {
 protected:
  std::vector<InputEvent> feed(std::initializer_list<SDL_Event> events) {
    std::vector<InputEvent> out;
    for (const SDL_Event& event : events) {
      const TranslatedInput input = translator.translate(event, kMapping);
      out.insert(out.end(), input.events.begin(), input.events.end());
    }
    return out;
  }

  static void expect(const std::vector<InputEvent>& actual, const std::vector<Expected>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      EXPECT_EQ(actual[i].uMsg, expected[i].code) << "event " << i;
      EXPECT_EQ(actual[i].wParam, expected[i].wParam) << "event " << i;
      if (expected[i].pixelX < 0) continue;
      EXPECT_EQ(actual[i].x, client::absoluteAxis(expected[i].pixelX, 240)) << "event " << i;
      EXPECT_EQ(actual[i].y, client::absoluteAxis(expected[i].pixelY, 320)) << "event " << i;
    }
  }

  InputTranslator translator;
};

// Window pixels are halved into device pixels, then taken to absolute space.
TEST_F(InputTranslatorTest, PressDragRelease) {
  expect(feed({motion(5, 5), button(SDL_MOUSEBUTTONDOWN, 21, 41), motion(100, 201), motion(479, 639),
               button(SDL_MOUSEBUTTONUP, 479, 639), motion(30, 30)}),
         {pointerAt(client::WM_LBUTTONDOWN, 10, 20), pointerAt(client::WM_MOUSEMOVE, 50, 100),
          pointerAt(client::WM_MOUSEMOVE, 239, 319), pointerAt(client::WM_LBUTTONUP, 239, 319)});
}

// A drag beyond the window keeps to the screen's edges.
TEST_F(InputTranslatorTest, DragOutsideTheWindowStaysOnTheScreen) {
  expect(feed({button(SDL_MOUSEBUTTONDOWN, 0, 0), motion(-40, 900), button(SDL_MOUSEBUTTONUP, 1000, -3)}),
         {pointerAt(client::WM_LBUTTONDOWN, 0, 0), pointerAt(client::WM_MOUSEMOVE, 0, 319),
          pointerAt(client::WM_LBUTTONUP, 239, 0)});
}

// Each press and release of a quick series goes as it happens, whatever SDL
// counts: the device's own double-click event would add a whole double click
// after the first click, three taps where the user made two.
TEST_F(InputTranslatorTest, DoubleAndTripleClicksAreThatManyTaps) {
  expect(feed({button(SDL_MOUSEBUTTONDOWN, 60, 80, 1), button(SDL_MOUSEBUTTONUP, 60, 80, 1),
               button(SDL_MOUSEBUTTONDOWN, 60, 80, 2), motion(70, 90), button(SDL_MOUSEBUTTONUP, 70, 90, 2),
               button(SDL_MOUSEBUTTONDOWN, 70, 90, 3), button(SDL_MOUSEBUTTONUP, 70, 90, 3)}),
         {pointerAt(client::WM_LBUTTONDOWN, 30, 40), pointerAt(client::WM_LBUTTONUP, 30, 40),
          pointerAt(client::WM_LBUTTONDOWN, 30, 40), pointerAt(client::WM_MOUSEMOVE, 35, 45),
          pointerAt(client::WM_LBUTTONUP, 35, 45), pointerAt(client::WM_LBUTTONDOWN, 35, 45),
          pointerAt(client::WM_LBUTTONUP, 35, 45)});
}

TEST_F(InputTranslatorTest, OtherButtonsAreNotTheStylus) {
  expect(feed({button(SDL_MOUSEBUTTONDOWN, 10, 10, 1, SDL_BUTTON_RIGHT), motion(20, 20),
               button(SDL_MOUSEBUTTONUP, 10, 10, 1, SDL_BUTTON_RIGHT)}),
         {});
}

TEST_F(InputTranslatorTest, KeysGoAsVirtualKeys) {
  expect(feed({key(SDL_KEYDOWN, SDLK_LSHIFT), key(SDL_KEYDOWN, SDLK_a), text("A"), key(SDL_KEYUP, SDLK_a),
               key(SDL_KEYUP, SDLK_LSHIFT), key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYUP, SDLK_RETURN),
               key(SDL_KEYDOWN, SDLK_F5), key(SDL_KEYUP, SDLK_F5), key(SDL_KEYDOWN, SDLK_SLASH), text("/"),
               key(SDL_KEYUP, SDLK_SLASH)}),
         {keyed(client::WM_KEYDOWN, client::VK_SHIFT), keyed(client::WM_KEYDOWN, 'A'), keyed(client::WM_KEYUP, 'A'),
          keyed(client::WM_KEYUP, client::VK_SHIFT), keyed(client::WM_KEYDOWN, client::VK_RETURN),
          keyed(client::WM_KEYUP, client::VK_RETURN), keyed(client::WM_KEYDOWN, client::VK_F1 + 4),
          keyed(client::WM_KEYUP, client::VK_F1 + 4), keyed(client::WM_KEYDOWN, client::VK_OEM_2),
          keyed(client::WM_KEYUP, client::VK_OEM_2)});
}

// Text a key did not type on the device goes as a character event: a key
// with no code of its own, an AltGr combination, a character no US key has.
TEST_F(InputTranslatorTest, OtherTextGoesAsCharacterEvents) {
  const std::uint32_t e = client::characterEvent(0xE9)->wParam;
  const std::uint32_t at = client::characterEvent(U'@')->wParam;
  const std::uint32_t one = client::characterEvent(U'1')->wParam;
  expect(feed({key(SDL_KEYDOWN, 0xE9), text("\xC3\xA9"), key(SDL_KEYUP, 0xE9), key(SDL_KEYDOWN, SDLK_q, KMOD_MODE),
               text("@"), key(SDL_KEYUP, SDLK_q, KMOD_MODE), key(SDL_KEYDOWN, SDLK_KP_1), text("1"),
               key(SDL_KEYUP, SDLK_KP_1), text("\xC3\xA9")}),
         {keyed(client::WM_IME_CHAR, e), keyed(client::WM_IME_CHAR, at), keyed(client::WM_IME_CHAR, one),
          keyed(client::WM_IME_CHAR, e)});
}

TEST_F(InputTranslatorTest, UnsendableCharactersAreReported) {
  const TranslatedInput input = translator.translate(text("x\xE2\x82\xAC"), kMapping);
  ASSERT_EQ(input.events.size(), 1u);
  EXPECT_EQ(input.events[0].wParam, client::characterEvent(U'x')->wParam);
  EXPECT_EQ(input.unsendable, std::u32string{0x20AC});
}

// Without the focus no releases come: nothing is left held on the device.
TEST_F(InputTranslatorTest, LosingTheFocusReleasesEverything) {
  expect(feed({button(SDL_MOUSEBUTTONDOWN, 20, 20), motion(40, 60), key(SDL_KEYDOWN, SDLK_LCTRL),
               key(SDL_KEYDOWN, SDLK_b), focusLost(), key(SDL_KEYUP, SDLK_b), button(SDL_MOUSEBUTTONUP, 40, 60)}),
         {pointerAt(client::WM_LBUTTONDOWN, 10, 10), pointerAt(client::WM_MOUSEMOVE, 20, 30),
          keyed(client::WM_KEYDOWN, client::VK_CONTROL), keyed(client::WM_KEYDOWN, 'B'),
          pointerAt(client::WM_LBUTTONUP, 20, 30), keyed(client::WM_KEYUP, client::VK_CONTROL),
          keyed(client::WM_KEYUP, 'B')});
}

// Letting go on closing: ups for the stylus and the keys still held, where
// the stylus was last; nothing for what was already released, and nothing the
// second time.
TEST_F(InputTranslatorTest, ReleaseAllLetsGoOfWhatIsHeldOnly) {
  EXPECT_TRUE(translator.releaseAll().events.empty());
  feed({key(SDL_KEYDOWN, SDLK_LALT), key(SDL_KEYDOWN, SDLK_x), key(SDL_KEYUP, SDLK_x),
        button(SDL_MOUSEBUTTONDOWN, 8, 8), motion(50, 70), key(SDL_KEYDOWN, SDLK_F4)});
  expect(translator.releaseAll().events,
         {pointerAt(client::WM_LBUTTONUP, 25, 35), keyed(client::WM_KEYUP, client::VK_MENU),
          keyed(client::WM_KEYUP, client::VK_F1 + 3)});
  EXPECT_TRUE(translator.releaseAll().events.empty());
  // A click already done leaves nothing held.
  feed({button(SDL_MOUSEBUTTONDOWN, 8, 8), button(SDL_MOUSEBUTTONUP, 8, 8)});
  EXPECT_TRUE(translator.releaseAll().events.empty());
}

}  // namespace
}  // namespace lumivue::viewer
