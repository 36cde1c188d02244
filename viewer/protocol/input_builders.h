// The input events a viewer sends, built for each kind the device takes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "viewer/protocol/input_event.h"

namespace lumivue::client {

// Key event: one press or release of a virtual key.
InputEvent keyEvent(std::uint8_t virtualKey, bool down);

// Pointer event: `code` (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
// WM_LBUTTONDBLCLK or INPUT_TAP) at an absolute position.
InputEvent pointerEvent(std::uint32_t code, std::uint16_t absoluteX, std::uint16_t absoluteY);

// Character event: the character's bytes in the device's code page, UTF-8,
// first byte in bits 8-15 and second in bits 0-7. The device takes at most two
// bytes and reads them up to a zero byte, so only U+0001 to U+07FF can travel;
// nothing for any other character.
std::optional<InputEvent> characterEvent(char32_t character);

// What types one character on the device: its key on the US keyboard, with
// Shift held around it where needed, or else a character event. Empty when
// the character cannot travel at all.
std::vector<InputEvent> eventsToType(char32_t character);

}  // namespace lumivue::client
