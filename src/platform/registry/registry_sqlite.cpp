#include "platform/registry/registry_sqlite.h"

#include <sqlite3.h>

namespace device::registry::detail {
namespace {

// Long enough for another process's save of a list; a writer that holds the
// database longer makes our calls fail instead of hanging.
constexpr int kBusyTimeoutMs = 5000;

static_assert(Statement::Row == SQLITE_ROW && Statement::Done == SQLITE_DONE);

}  // namespace

std::unique_ptr<Connection> Connection::open(const std::string& path) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<Connection> connection(new Connection(db));
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (!connection->execute("PRAGMA synchronous = FULL")) return nullptr;
  return connection;
}

Connection::~Connection() { sqlite3_close(m_db); }

bool Connection::execute(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Connection::useWriteAheadLog() { return execute("PRAGMA journal_mode = WAL"); }

void Connection::keepLogOnClose() { sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

bool Connection::inTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }

std::int64_t Connection::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

Statement::Statement(const Connection& connection, const char* sql) {
  if (sqlite3_prepare_v2(connection.handle(), sql, -1, &m_statement, nullptr) != SQLITE_OK) m_failed = true;
}

Statement::~Statement() { sqlite3_finalize(m_statement); }

Statement& Statement::bind(int index, std::int64_t value) {
  if (!m_failed && sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK) m_failed = true;
  return *this;
}

Statement& Statement::bind(int index, std::span<const std::uint8_t> bytes) {
  if (m_failed) return *this;
  // An empty blob must stay a blob: a null pointer would bind NULL.
  const int result = bytes.empty() ? sqlite3_bind_zeroblob(m_statement, index, 0)
                                   : sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()),
                                                       sqlite3_destructor_type{});
  if (result != SQLITE_OK) m_failed = true;
  return *this;
}

int Statement::step() { return m_failed ? SQLITE_ERROR : sqlite3_step(m_statement); }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(m_statement, column); }

std::span<const std::uint8_t> Statement::blob(int column) const {
  const void* data = sqlite3_column_blob(m_statement, column);
  const int bytes = sqlite3_column_bytes(m_statement, column);
  if (!data || bytes <= 0) return {};
  return {static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(bytes)};
}

std::string_view Statement::text(int column) const {
  const unsigned char* data = sqlite3_column_text(m_statement, column);
  const int bytes = sqlite3_column_bytes(m_statement, column);
  if (!data || bytes <= 0) return {};
  return {reinterpret_cast<const char*>(data), static_cast<std::size_t>(bytes)};
}

}  // namespace device::registry::detail
