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
#include <string>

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

// Opens (creating it and its folder if needed) the database at `path` and
// makes it the registry, closing any previous one. Without it the first call
// opens `<device::config().homeDirectory>/registry.sqlite3`.
bool openRegistry(const std::string& path);
// Closes the database; every open handle becomes invalid. The next call opens
// the one in the home folder again.
void closeRegistry();

// Deletes the key `subKey` of `parent` with all its values and sub-keys.
// ERROR_FILE_NOT_FOUND when it does not exist. An empty path is refused: a
// handle cannot delete its own key.
LONG deleteKey(HKEY parent, const char16_t* subKey);
// Opens `subKey` of `parent`, creating every missing key along the path; a
// null or empty path opens `parent`'s own key again. `*result` is null on
// failure. `disposition` (may be null) tells whether the last key was new.
LONG createKey(HKEY parent, const char16_t* subKey, HKEY* result, DWORD* disposition);
// As createKey without creating: ERROR_FILE_NOT_FOUND when a key is missing.
LONG openKey(HKEY parent, const char16_t* subKey, HKEY* result);
LONG closeKey(HKEY key);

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

// While alive, the registry changes made by the constructing thread take
// effect together at commit(), or not at all when it is destroyed uncommitted.
// Other threads' registry calls wait until it ends; other processes wait up to
// the busy time-out. Transactions of one thread nest like scopes: an inner one
// that is rolled back undoes only its own changes.
class Transaction {
 public:
  Transaction();
  ~Transaction();  // rolls back unless committed
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // ERROR_SUCCESS when the changes are stored. On any failure nothing of the
  // transaction is stored (ERROR_REGISTRY_IO_FAILED), also when a call inside it
  // failed on the database. A second commit gives ERROR_INVALID_PARAMETER.
  LONG commit();

 private:
  LONG finish(bool keep);

  std::uint64_t m_session = 0;  // the database session it began in
  std::uint64_t m_serial = 0;   // its place among the thread's open transactions
  bool m_done = false;
};

}  // namespace device::registry
