// What character a key gives, on the device's keyboard (a US layout).
#pragma once

#include <cstdint>

namespace device {

// The character for a virtual key with the shift and control state, or 0
// when the key types nothing. Control with a letter gives its control code
// (Ctrl+V is 0x16).
char16_t characterForKey(std::uint8_t virtualKey, bool shift, bool control);

}  // namespace device
