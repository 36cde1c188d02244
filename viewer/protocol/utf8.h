// UTF-8, the text of the command line and of the desktop's typed text, and
// the device's code page for character events.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumivue::client {

// The code points of well-formed UTF-8; nothing for malformed text (stray or
// missing continuation bytes, overlong forms, surrogates, beyond U+10FFFF).
std::optional<std::u32string> decodeUtf8(std::string_view text);

// The UTF-8 bytes of one code point (U+0000 to U+10FFFF, surrogates excluded).
std::string encodeUtf8(char32_t character);

}  // namespace lumivue::client
