// Formatted printing into a fixed wide buffer, for the status texts.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace device {

// Writes `format` into `buffer` (capacity in characters, terminator included),
// replacing each %d with the next integer and %% with %. Output is cut to fit
// and always terminated. Returns the number of characters written.
int formatWide(char16_t* buffer, int capacity, const char16_t* format, std::initializer_list<std::int64_t> numbers);

}  // namespace device
