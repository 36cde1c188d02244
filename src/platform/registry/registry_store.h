// The registry's tables and the queries on them. Keys form a tree by parent
// id; values belong to a key and enumerate in the order of their row ids,
// which is the order of their creation. Names are kept as written and, for
// comparison, case-folded (both as UTF-16 code units in the host's byte
// order, so that any text, unpaired surrogates included, survives).
//
// Every query result is a registry result code: ERROR_REGISTRY_IO_FAILED when
// the database fails. Transaction control is left to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_sqlite.h"

namespace device::registry::detail {

using KeyId = std::int64_t;

struct StoredValue {
  std::u16string name;
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> data;
};

class Store {
 public:
  // The root key of HKEY_CURRENT_USER; it always exists.
  static constexpr KeyId kCurrentUser = 1;

  // Opens the database and creates the tables on first use. Null on failure,
  // and for a file that is not the device's registry (another program's
  // database, or no database at all), which is left as it was.
  static std::unique_ptr<Store> open(const std::string& path);

  Connection& connection() { return *m_connection; }

  // ERROR_SUCCESS, or ERROR_KEY_DELETED when the key is gone.
  LONG keyExists(KeyId key);
  // ERROR_SUCCESS with `child` set, or ERROR_FILE_NOT_FOUND.
  LONG findChild(KeyId parent, std::u16string_view name, KeyId& child);
  LONG addChild(KeyId parent, std::u16string_view name, KeyId& child);
  // Deletes the key, its values and everything below it.
  LONG deleteTree(KeyId key);

  LONG setValue(KeyId key, std::u16string_view name, DWORD type, std::span<const std::uint8_t> data);
  // ERROR_FILE_NOT_FOUND when the key has no such value.
  LONG findValue(KeyId key, std::u16string_view name, StoredValue& value);
  // ERROR_NO_MORE_ITEMS past the last value. Asking for the same index as
  // the call before or a later one goes on from where that call stopped, so
  // that enumerating a key costs one index seek a value.
  LONG valueAt(KeyId key, DWORD index, StoredValue& value);
  // Values may have moved (a write, or a rollback of writes): the next
  // valueAt starts from the key's first value. Other processes' changes are
  // noticed without it.
  void forgetEnumeration() { m_enumeration.reset(); }

 private:
  // The value valueAt found last, and the database as it was then.
  struct Enumeration {
    KeyId key = 0;
    DWORD index = 0;
    std::int64_t row = 0;
    std::int64_t dataVersion = 0;
  };

  explicit Store(std::unique_ptr<Connection> connection) : m_connection(std::move(connection)) {}
  std::unique_ptr<Connection> m_connection;
  std::optional<Enumeration> m_enumeration;
};

}  // namespace device::registry::detail
