#include "viewer/window/input_translator.h"

#include <algorithm>
#include <utility>

#include "viewer/protocol/absolute_position.h"
#include "viewer/protocol/input_builders.h"
#include "viewer/protocol/utf8.h"
#include "viewer/window/sdl_keys.h"

namespace lumivue::viewer {

namespace {

bool isPlainAscii(char32_t character) { return character >= 0x20 && character <= 0x7E; }

}  // namespace

TranslatedInput InputTranslator::translate(const SDL_Event& event, const PointerMapping& mapping) {
  TranslatedInput out;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      // Not the device's double-click event, whatever SDL's click count says:
      // the device performs that as a whole double click of its own, which
      // after the first click's press and release would make three.
      pointer(client::WM_LBUTTONDOWN, event.button.x, event.button.y, mapping, out);
      stylusDown_ = true;
      break;
    case SDL_MOUSEMOTION:
      if (stylusDown_) pointer(client::WM_MOUSEMOVE, event.motion.x, event.motion.y, mapping, out);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !stylusDown_) break;
      pointer(client::WM_LBUTTONUP, event.button.x, event.button.y, mapping, out);
      stylusDown_ = false;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(event.key, out); break;
    case SDL_TEXTINPUT: text(event.text.text, out); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out = releaseAll();
      break;
    default: break;
  }
  return out;
}

void InputTranslator::pointer(std::uint32_t code, int windowX, int windowY, const PointerMapping& mapping,
                              TranslatedInput& out) {
  const Offset pixel = devicePixelAt(mapping, windowX, windowY);
  lastX_ = client::absoluteAxis(pixel.x, mapping.screenWidth);
  lastY_ = client::absoluteAxis(pixel.y, mapping.screenHeight);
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

TranslatedInput InputTranslator::releaseAll() {
  TranslatedInput out;
  if (stylusDown_) out.events.push_back(client::pointerEvent(client::WM_LBUTTONUP, lastX_, lastY_));
  stylusDown_ = false;
  for (std::size_t key = 0; key < keysDown_.size(); ++key) {
    if (keysDown_.test(key)) out.events.push_back(client::keyEvent(static_cast<std::uint8_t>(key), false));
  }
  keysDown_.reset();
  textFromKey_ = false;
  return out;
}

}  // namespace lumivue::viewer
