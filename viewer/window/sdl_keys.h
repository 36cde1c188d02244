// The desktop's keys as the device's virtual keys. Left and right modifiers
// both give the generic code, which is all the device knows. Keys without a
// code here (keypad digits, for one) are left to the typed text they make.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

namespace lumivue::viewer {

std::optional<std::uint8_t> virtualKeyFor(SDL_Keycode key);

}  // namespace lumivue::viewer
