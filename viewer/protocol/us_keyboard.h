// The device's keyboard is a US layout: which key, with or without Shift,
// types a character there.
#pragma once

#include <cstdint>
#include <optional>

namespace lumivue::client {

struct KeyStroke {
  std::uint8_t virtualKey = 0;
  bool shift = false;

  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The key for printable ASCII, and Return for a line break ("\n" or "\r") and
// Tab for "\t"; nothing for any other character.
std::optional<KeyStroke> keyStrokeFor(char32_t character);

}  // namespace lumivue::client
