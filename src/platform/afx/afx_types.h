// The value types of the class framework, in the manner its programs are written.
#pragma once

#include <cstdint>

#include "platform/ui/window_types.h"

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
using DWORD = std::uint32_t;
using INT_PTR = std::intptr_t;
using TCHAR = char16_t;
using LPCTSTR = const char16_t*;
