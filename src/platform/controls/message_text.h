// Text passed through message parameters: a zero-terminated wide string in,
// a caller's buffer out.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/window_types.h"

namespace device::controls {

// The string that `lParam` points to; empty for null.
std::u16string textOf(LPARAM lParam);
// Copies `text` and a terminating zero into the buffer at `lParam`, which
// the caller made large enough; returns the text's length.
LRESULT copyText(std::u16string_view text, LPARAM lParam);

}  // namespace device::controls
