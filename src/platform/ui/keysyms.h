// X keysyms for what the viewer sends: the device's virtual-key codes and
// typed characters.
#pragma once

#include <cstdint>

namespace device {

// The keysym of the key a virtual-key code names: a letter key as its
// lower-case letter, a punctuation key as its unshifted character on a US
// keyboard, the number pad's keys as the keypad's. 0 for a code naming no key.
std::uint32_t keysymForVirtualKey(std::uint8_t virtualKey);

// The keysym that types `character`: Latin-1 as itself, the rest of the
// Basic Multilingual Plane as 0x01000000 + its code point, backspace, tab,
// carriage return, line feed and escape as their keys. 0 for other control
// characters and surrogate halves.
std::uint32_t keysymForCharacter(char16_t character);

}  // namespace device
