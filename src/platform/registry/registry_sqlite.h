// A thin RAII layer over SQLite for the registry store: a connection set up
// for durable, multi-process use, and prepared statements whose values are
// always bound, never written into the SQL text.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace device::registry::detail {

class Connection {
 public:
  // Opens or creates the database file with full sync on every commit and a
  // busy time-out so that other processes' writes are waited for; the file
  // itself is not touched yet. Null on failure.
  static std::unique_ptr<Connection> open(const std::string& path);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs fixed SQL that takes no values (schema, transaction control).
  bool execute(const char* sql);
  // Switches the database to a write-ahead log, for readers that do not wait
  // for the writer. This changes the file, so only for a database of ours.
  bool useWriteAheadLog();
  // Closing leaves the write-ahead log as it is instead of moving it into the
  // database, for a database that is not ours.
  void keepLogOnClose();
  // True while a transaction is open; SQLite may end one on its own after an
  // I/O error, which callers must notice.
  bool inTransaction() const;
  std::int64_t lastInsertId() const;
  sqlite3* handle() const { return m_db; }

 private:
  explicit Connection(sqlite3* db) : m_db(db) {}
  sqlite3* m_db;
};

class Statement {
 public:
  Statement(const Connection& connection, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, std::int64_t value);
  // The bytes are not copied: they must outlive the last step().
  Statement& bind(int index, std::span<const std::uint8_t> bytes);

  // A row is ready.
  static constexpr int Row = 100;
  // Finished without (more) rows.
  static constexpr int Done = 101;
  // Row, Done, or any other value for a failure (including a failed
  // preparation or binding).
  int step();

  std::int64_t integer(int column) const;
  // Valid until the next step().
  std::span<const std::uint8_t> blob(int column) const;
  std::string_view text(int column) const;

 private:
  sqlite3_stmt* m_statement = nullptr;
  bool m_failed = false;
};

}  // namespace device::registry::detail
