// Walking UTF-16 text one code point at a time, for measuring and drawing.
#pragma once

#include <cstddef>
#include <string_view>

namespace device::gdi {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The two halves of a pair, which together stand for one code point.
constexpr bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point that starts at `at`, moving `at` past it. A surrogate pair
// gives one code point; a surrogate without its partner gives U+FFFD, so
// broken text still shows where it is broken. `at` must be inside `text`.
char32_t nextCodePoint(std::u16string_view text, std::size_t& at);

}  // namespace device::gdi
