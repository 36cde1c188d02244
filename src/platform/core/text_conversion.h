// Conversion between the device's ANSI code page (UTF-8) and wide text (UTF-16).
#pragma once

namespace device {

// Converts the terminated `source` into `destination` (capacity in wide
// characters, terminator included). Returns the number of wide characters
// written with the terminator, or 0 when the text is not valid or does not
// fit; `destination` is then left unchanged.
int multiByteToWide(const char* source, char16_t* destination, int capacity);

// The reverse; capacity in bytes. Unpaired surrogates fail the conversion.
int wideToMultiByte(const char16_t* source, char* destination, int capacity);

}  // namespace device
