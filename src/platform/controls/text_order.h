// The order of sorted list and combo boxes: text compared code unit by code
// unit after folding the case of ASCII and Latin-1 letters.
#pragma once

#include <string_view>

namespace device::controls {

char16_t foldCase(char16_t c);
// Negative, zero or positive as `a` sorts before, with or after `b`.
int compareIgnoringCase(std::u16string_view a, std::u16string_view b);
bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix);

}  // namespace device::controls
