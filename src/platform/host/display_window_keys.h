// The host keyboard as the device's keyboard: SDL key codes to the device's
// virtual-key codes. Left and right modifiers both give the generic code,
// which is all the device's key injection knows.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

namespace device {

// Nothing for keys the device has no code for.
std::optional<std::uint8_t> virtualKeyForSdlKey(SDL_Keycode key);

}  // namespace device
