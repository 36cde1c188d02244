// The value types of the device's window system, shared by the platform layer
// and the application code above it.
#pragma once

#include <cstdint>

#include "platform/gfx/geometry.h"

namespace device {
struct WindowHandle;  // opaque: never dereferenced, only looked up
}

using HWND = device::WindowHandle*;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_USER = 0x0400;
