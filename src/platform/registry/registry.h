// The device's registry: a tree of keys under a predefined root, each key
// holding named, typed values. Kept in one SQLite database in the device's home
// folder, so it outlives the process and is shared by every process of the
// device.
//
// Names: key paths are separated by backslashes; key and value names compare
// without regard to case (ASCII and Latin-1 letters) and keep the case they
// were first written with. A null or empty value name is the key's unnamed
// value. A change is durable once its call returns, or inside a Transaction
// once that commits.
//
// Handles are looked up on every call and never reused, so a bad or closed
// handle gives ERROR_INVALID_HANDLE. All calls are thread-safe; while a thread
// holds a Transaction, other threads' calls wait for it to end.
#pragma once

#include <cstdint>

namespace device::registry {

using LONG = std::int32_t;
using DWORD = std::uint32_t;

struct KeyHandle;  // opaque: never dereferenced, only looked up
using HKEY = KeyHandle*;

// The one predefined root. It is always open; closing it does nothing.
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
// The database could not be opened, read or written (or stayed locked by
// another process for longer than the busy time-out).
inline constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;
// The handle's key has been deleted (or its creation was rolled back).
inline constexpr LONG ERROR_KEY_DELETED = 1018;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Limits; longer names or data give ERROR_INVALID_PARAMETER.
inline constexpr DWORD MAX_KEY_NAME_CHARS = 255;  // one path component
inline constexpr DWORD MAX_VALUE_NAME_CHARS = 16383;
inline constexpr DWORD MAX_VALUE_DATA_BYTES = 1u << 20;

}  // namespace device::registry
