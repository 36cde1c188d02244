// The value types of the device's window system, shared by the platform layer
// and the application code above it.
#pragma once

#include <cstdint>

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

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};
