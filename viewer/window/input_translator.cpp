#include "viewer/window/input_translator.h"

#include <algorithm>
#include <utility>

#include "viewer/protocol/absolute_position.h"
#include "viewer/protocol/input_builders.h"
#include "viewer/protocol/utf8.h"
#include "viewer/window/sdl_keys.h"

namespace lumivue::viewer {

namespace {

int devicePixel(int windowCoordinate, int viewLength, int screenLength) {
  if (viewLength <= 0) return 0;
  return static_cast<int>(std::int64_t{windowCoordinate} * screenLength / viewLength);
}

bool isPlainAscii(char32_t character) { return character >= 0x20 && character <= 0x7E; }

}  // namespace

TranslatedInput InputTranslator::translate(const SDL_Event& event, const PointerMapping& mapping) {
  TranslatedInput out;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      // SDL counts the clicks of a quick series; every second one completes a double click.
      if (event.button.clicks >= 2 && event.button.clicks % 2 == 0) {
        pointer(client::WM_LBUTTONDBLCLK, event.button.x, event.button.y, mapping, out);
        stylus_ = Stylus::DoubleTapped;
      } else {
        pointer(client::WM_LBUTTONDOWN, event.button.x, event.button.y, mapping, out);
        stylus_ = Stylus::Down;
      }
      break;
    case SDL_MOUSEMOTION:
      if (stylus_ == Stylus::Down) pointer(client::WM_MOUSEMOVE, event.motion.x, event.motion.y, mapping, out);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      // The device's double tap lifts the stylus itself.
      if (stylus_ == Stylus::Down) pointer(client::WM_LBUTTONUP, event.button.x, event.button.y, mapping, out);
      stylus_ = Stylus::Up;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(event.key, out); break;
    case SDL_TEXTINPUT: text(event.text.text, out); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll(out);
      break;
    default: break;
  }
  return out;
}

void InputTranslator::pointer(std::uint32_t code, int windowX, int windowY, const PointerMapping& mapping,
                              TranslatedInput& out) {
  lastX_ = client::absoluteAxis(devicePixel(windowX, mapping.viewWidth, mapping.screenWidth), mapping.screenWidth);
  lastY_ = client::absoluteAxis(devicePixel(windowY, mapping.viewHeight, mapping.screenHeight), mapping.screenHeight);
  out.events.push_back(client::pointerEvent(code, lastX_, lastY_));
}

void InputTranslator::key(const SDL_KeyboardEvent& event, TranslatedInput& out) {
  const auto virtualKey = virtualKeyFor(event.keysym.sym);
  if (event.type == SDL_KEYDOWN) {
    // With AltGr the key types another character than its own: that one
    // goes as a character event instead.
    textFromKey_ = virtualKey.has_value() && (event.keysym.mod & KMOD_MODE) == 0;
    if (!textFromKey_) return;
    keysDown_.set(*virtualKey);
    out.events.push_back(client::keyEvent(*virtualKey, true));
  } else if (virtualKey && keysDown_.test(*virtualKey)) {
    keysDown_.reset(*virtualKey);
    out.events.push_back(client::keyEvent(*virtualKey, false));
  }
}

void InputTranslator::text(const char* utf8, TranslatedInput& out) {
  const bool fromKey = std::exchange(textFromKey_, false);
  const auto characters = client::decodeUtf8(utf8);
  if (!characters) return;
  for (const char32_t character : *characters) {
    if (fromKey && isPlainAscii(character)) continue;
    if (const auto event = client::characterEvent(character)) {
      out.events.push_back(*event);
    } else {
      out.unsendable.push_back(character);
    }
  }
}

void InputTranslator::releaseAll(TranslatedInput& out) {
  if (stylus_ == Stylus::Down) out.events.push_back(client::pointerEvent(client::WM_LBUTTONUP, lastX_, lastY_));
  stylus_ = Stylus::Up;
  for (std::size_t key = 0; key < keysDown_.size(); ++key) {
    if (keysDown_.test(key)) out.events.push_back(client::keyEvent(static_cast<std::uint8_t>(key), false));
  }
  keysDown_.reset();
  textFromKey_ = false;
}

}  // namespace lumivue::viewer
