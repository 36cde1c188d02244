// The device's clipboard: one owner at a time between open and close; it takes
// ownership of the local-memory blocks it is given.
#pragma once

#include "platform/ui/window_types.h"

namespace device::clipboard {

inline constexpr UINT CF_UNICODETEXT = 13;

// False while another thread has it open.
bool open(HWND owner);
bool empty();
// `block` comes from device::memory::localAlloc; the clipboard frees it when
// it is replaced or emptied. Returns false (and frees nothing) when not open
// by the calling thread.
bool setData(UINT format, void* block);
// The block for `format`, still owned by the clipboard, or null.
const void* data(UINT format);
bool close();

}  // namespace device::clipboard
