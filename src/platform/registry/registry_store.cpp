#include "platform/registry/registry_store.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/registry/registry_names.h"

namespace device::registry::detail {
namespace {

// "LVRG" in the database header's application id: the file is the device's
// registry, and nobody else's database is ever changed by mistake.
constexpr std::int64_t kApplicationId = 0x4C565247;

// AUTOINCREMENT keeps a deleted key's id from being given to a new key, so a
// handle left open on a deleted key never reaches another one.
constexpr const char* kSchema = R"sql(
  CREATE TABLE IF NOT EXISTS registry_keys (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER,
    name BLOB NOT NULL,
    folded BLOB NOT NULL,
    UNIQUE (parent, folded));
  CREATE TABLE IF NOT EXISTS registry_values (
    id INTEGER PRIMARY KEY,
    key INTEGER NOT NULL,
    name BLOB NOT NULL,
    folded BLOB NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE (key, folded));
  CREATE INDEX IF NOT EXISTS registry_values_in_order ON registry_values (key, id);
  INSERT OR IGNORE INTO registry_keys (id, parent, name, folded) VALUES (1, NULL, x'', x'');
)sql";

// What the schema above makes, besides SQLite's own objects.
bool isOurObject(std::string_view type, std::string_view name) {
  return (type == "table" && (name == "registry_keys" || name == "registry_values")) ||
         (type == "index" && name == "registry_values_in_order");
}

enum class Owner { Us, Nobody, EarlierUs, Other };

// Whose the database is. Registries of earlier versions carry no application
// id but hold exactly our tables; an empty database is nobody's yet.
std::optional<Owner> ownerOf(const Connection& connection) {
  Statement id(connection, "PRAGMA application_id");
  if (id.step() != Statement::Row) return std::nullopt;
  if (id.integer(0) == kApplicationId) return Owner::Us;
  if (id.integer(0) != 0) return Owner::Other;
  Statement objects(connection, "SELECT type, name FROM sqlite_master WHERE substr(name, 1, 7) <> 'sqlite_'");
  int tables = 0;
  bool any = false;
  int result = Statement::Row;
  while ((result = objects.step()) == Statement::Row) {
    const std::string_view type = objects.text(0);
    any = true;
    if (!isOurObject(type, objects.text(1))) return Owner::Other;
    if (type == "table") ++tables;
  }
  if (result != Statement::Done) return std::nullopt;
  if (!any) return Owner::Nobody;
  return tables == 2 ? Owner::EarlierUs : Owner::Other;
}

// Under the write lock, so that nobody changes the database between the look
// at it and the making of it ours. False, with nothing changed, when it is
// another program's or cannot be read.
bool adopt(Connection& connection) {
  if (!connection.execute("BEGIN IMMEDIATE")) return false;
  const std::optional<Owner> owner = ownerOf(connection);
  bool ours = owner && *owner != Owner::Other && connection.execute(kSchema);
  if (ours && *owner != Owner::Us) {
    const std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId);
    ours = connection.execute(stamp.c_str());
  }
  if (ours && connection.execute("COMMIT")) return true;
  if (connection.inTransaction()) connection.execute("ROLLBACK");
  return false;
}

std::span<const std::uint8_t> bytesOf(std::u16string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size() * sizeof(char16_t)};
}

std::u16string textFrom(std::span<const std::uint8_t> bytes) {
  std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
  std::copy_n(bytes.begin(), text.size() * sizeof(char16_t), reinterpret_cast<std::uint8_t*>(text.data()));
  return text;
}

LONG done(int stepResult) { return stepResult == Statement::Done ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED; }

void readValue(const Statement& row, StoredValue& value) {
  value.name = textFrom(row.blob(0));
  value.type = static_cast<DWORD>(row.integer(1));
  const auto data = row.blob(2);
  value.data.assign(data.begin(), data.end());
}

}  // namespace

std::unique_ptr<Store> Store::open(const std::string& path) {
  // A log that was there before is another connection's, maybe another
  // program's: it stays as it was when the database is refused.
  std::error_code ignored;
  const bool logBefore = std::filesystem::exists(path + "-wal", ignored);
  auto connection = Connection::open(path);
  if (!connection) return nullptr;
  if (!adopt(*connection)) {
    if (logBefore) connection->keepLogOnClose();
    return nullptr;
  }
  if (!connection->useWriteAheadLog()) return nullptr;
  return std::unique_ptr<Store>(new Store(std::move(connection)));
}

LONG Store::keyExists(KeyId key) {
  Statement query(*m_connection, "SELECT 1 FROM registry_keys WHERE id = ?1");
  const int result = query.bind(1, key).step();
  if (result == Statement::Row) return ERROR_SUCCESS;
  return result == Statement::Done ? ERROR_KEY_DELETED : ERROR_REGISTRY_IO_FAILED;
}

LONG Store::findChild(KeyId parent, std::u16string_view name, KeyId& child) {
  const std::u16string folded = foldCase(name);
  Statement query(*m_connection, "SELECT id FROM registry_keys WHERE parent = ?1 AND folded = ?2");
  const int result = query.bind(1, parent).bind(2, bytesOf(folded)).step();
  if (result == Statement::Row) {
    child = query.integer(0);
    return ERROR_SUCCESS;
  }
  return result == Statement::Done ? ERROR_FILE_NOT_FOUND : ERROR_REGISTRY_IO_FAILED;
}

LONG Store::addChild(KeyId parent, std::u16string_view name, KeyId& child) {
  const std::u16string folded = foldCase(name);
  Statement insert(*m_connection, "INSERT INTO registry_keys (parent, name, folded) VALUES (?1, ?2, ?3)");
  const LONG result = done(insert.bind(1, parent).bind(2, bytesOf(name)).bind(3, bytesOf(folded)).step());
  if (result == ERROR_SUCCESS) child = m_connection->lastInsertId();
  return result;
}

LONG Store::deleteTree(KeyId key) {
  forgetEnumeration();
  // The same tree walk for both tables; values first, while their keys still
  // lead to them.
  Statement values(*m_connection,
                   "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                   "SELECT k.id FROM registry_keys k JOIN tree ON k.parent = tree.id) "
                   "DELETE FROM registry_values WHERE key IN tree");
  if (done(values.bind(1, key).step()) != ERROR_SUCCESS) return ERROR_REGISTRY_IO_FAILED;
  Statement keys(*m_connection,
                 "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                 "SELECT k.id FROM registry_keys k JOIN tree ON k.parent = tree.id) "
                 "DELETE FROM registry_keys WHERE id IN tree");
  return done(keys.bind(1, key).step());
}

LONG Store::setValue(KeyId key, std::u16string_view name, DWORD type, std::span<const std::uint8_t> data) {
  forgetEnumeration();
  const std::u16string folded = foldCase(name);
  // An update keeps the row, so the value keeps its place and first name.
  Statement upsert(*m_connection,
                   "INSERT INTO registry_values (key, name, folded, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
                   "ON CONFLICT (key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
  return done(upsert.bind(1, key)
                  .bind(2, bytesOf(name))
                  .bind(3, bytesOf(folded))
                  .bind(4, std::int64_t{type})
                  .bind(5, data)
                  .step());
}

LONG Store::findValue(KeyId key, std::u16string_view name, StoredValue& value) {
  const std::u16string folded = foldCase(name);
  Statement query(*m_connection, "SELECT name, type, data FROM registry_values WHERE key = ?1 AND folded = ?2");
  const int result = query.bind(1, key).bind(2, bytesOf(folded)).step();
  if (result == Statement::Row) {
    readValue(query, value);
    return ERROR_SUCCESS;
  }
  return result == Statement::Done ? ERROR_FILE_NOT_FOUND : ERROR_REGISTRY_IO_FAILED;
}

LONG Store::valueAt(KeyId key, DWORD index, StoredValue& value) {
  // Changes by other connections since the last call show in the data version.
  Statement version(*m_connection, "PRAGMA data_version");
  if (version.step() != Statement::Row) return ERROR_REGISTRY_IO_FAILED;
  const std::int64_t dataVersion = version.integer(0);
  std::int64_t fromRow = std::numeric_limits<std::int64_t>::min();
  DWORD skip = index;
  if (const auto& last = m_enumeration;
      last && last->key == key && last->dataVersion == dataVersion && index >= last->index) {
    fromRow = last->row;
    skip = index - last->index;
  }
  Statement query(*m_connection,
                  "SELECT name, type, data, id FROM registry_values WHERE key = ?1 AND id >= ?2 "
                  "ORDER BY id LIMIT 1 OFFSET ?3");
  const int result = query.bind(1, key).bind(2, fromRow).bind(3, std::int64_t{skip}).step();
  if (result == Statement::Row) {
    readValue(query, value);
    m_enumeration = Enumeration{key, index, query.integer(3), dataVersion};
    return ERROR_SUCCESS;
  }
  return result == Statement::Done ? ERROR_NO_MORE_ITEMS : ERROR_REGISTRY_IO_FAILED;
}

}  // namespace device::registry::detail
