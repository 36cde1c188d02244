// Writing, reading and enumerating the values of a registry key.
#pragma once

#include <cstdint>

#include "platform/registry/registry.h"

namespace device::registry {

// Writes a value, stored exactly as given (`bytes` may be 0; `data` may then be
// null). Replacing a value of the same name keeps its place in the enumeration
// order and its name as first written; only its type and data change.
LONG setValue(HKEY key, const char16_t* name, DWORD type, const std::uint8_t* data, DWORD bytes);
// Reads a value. `type`, `data` and `dataBytes` may each be null, but `data`
// needs `dataBytes` (in: capacity in bytes; out: the value's size). When the
// data does not fit, nothing is copied, `*dataBytes` is the size needed and
// the result is ERROR_MORE_DATA. ERROR_FILE_NOT_FOUND when there is no value.
LONG queryValue(HKEY key, const char16_t* name, DWORD* type, std::uint8_t* data, DWORD* dataBytes);
// The value at `index` in the order in which the key's values were first
// created. `*nameChars` in: capacity of `name` in characters with the
// terminator; out: characters written without it. `type`, `data` and
// `dataBytes` as for queryValue. When the name (length >= capacity) or the data
// does not fit, nothing is copied, `*nameChars` / `*dataBytes` (and `*type`)
// give what is needed and the result is ERROR_MORE_DATA. ERROR_NO_MORE_ITEMS
// past the last value.
LONG enumValue(HKEY key, DWORD index, char16_t* name, DWORD* nameChars, DWORD* type, std::uint8_t* data,
               DWORD* dataBytes);

}  // namespace device::registry
