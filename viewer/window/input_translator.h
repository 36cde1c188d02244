// Reads the window's mouse and keyboard events and says which input events
// the device should get for them; it sends nothing itself.
//
// The left button is the stylus: a press puts it down, moves while pressed
// drag it, a release lifts it. Each click of a double click goes as it
// happens, so the device sees two taps, as it would from a stylus. Keys with
// a virtual-key code go as presses and releases; typed text that such a key
// did not already type on the device's US keyboard (other layouts'
// characters, accents, AltGr combinations, composed text) goes as a
// character event.
#pragma once

#include <SDL_events.h>

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/protocol/input_event.h"
#include "viewer/window/view_geometry.h"

namespace lumivue::viewer {

struct TranslatedInput {
  std::vector<client::InputEvent> events;
  std::u32string unsendable;  // typed characters that no event can carry
};

class InputTranslator {
 public:
  TranslatedInput translate(const SDL_Event& event, const PointerMapping& mapping);

  // Lets go of the stylus and every key this translator pressed and has not
  // released. Without the focus the window hears no releases, and a closing
  // window hears none either: nothing is to be left held on the device.
  TranslatedInput releaseAll();

 private:
  void pointer(std::uint32_t code, int windowX, int windowY, const PointerMapping& mapping, TranslatedInput& out);
  void key(const SDL_KeyboardEvent& event, TranslatedInput& out);
  void text(const char* utf8, TranslatedInput& out);

  bool stylusDown_ = false;
  std::uint16_t lastX_ = 0;
  std::uint16_t lastY_ = 0;
  std::bitset<256> keysDown_;
  // The last key press was sent as a key, so the ASCII text it makes has
  // already been typed on the device.
  bool textFromKey_ = false;
};

}  // namespace lumivue::viewer
