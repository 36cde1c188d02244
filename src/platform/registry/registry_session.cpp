#include "platform/registry/registry_session.h"

#include <condition_variable>
#include <filesystem>
#include <system_error>

#include "platform/core/device_config.h"

namespace device::registry::detail {
namespace {

struct Shared {
  std::mutex mutex;
  std::condition_variable turn;  // signalled when a thread's transactions end
  SessionState state;
};

Shared& shared() {
  static Shared instance;
  return instance;
}

std::uintptr_t valueOf(HKEY handle) { return reinterpret_cast<std::uintptr_t>(handle); }

std::string homeDatabasePath() {
  const std::string& home = device::config().homeDirectory;
  if (home.empty()) return {};
  return (std::filesystem::path(home) / "registry.sqlite3").string();
}

}  // namespace

Access::Access() : m_state(shared().state), m_lock(shared().mutex) {
  const std::thread::id self = std::this_thread::get_id();
  shared().turn.wait(m_lock, [&] { return m_state.transactions.empty() || m_state.owner == self; });
}

Access::~Access() {
  if (m_state.transactions.empty()) shared().turn.notify_all();
}

Store* Access::store() {
  if (!m_state.store) {
    const std::string path = m_state.path.empty() ? homeDatabasePath() : m_state.path;
    if (path.empty()) return nullptr;
    std::error_code ignored;  // a missing folder shows as the open failing
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    m_state.store = Store::open(path);
  }
  return m_state.store.get();
}

void Access::closeStore() {
  m_state.store.reset();  // SQLite rolls back an open transaction
  m_state.handles.clear();
  m_state.transactions.clear();
  m_state.owner = {};
  m_state.broken = false;
  ++m_state.session;
}

HKEY Access::issueHandle(KeyId key) {
  // Never reused, so a closed handle stays invalid.
  std::uintptr_t value = m_state.nextHandle++;
  if (value == valueOf(HKEY_CURRENT_USER)) value = m_state.nextHandle++;
  m_state.handles.emplace(value, key);
  return reinterpret_cast<HKEY>(value);
}

LONG Access::resolve(HKEY handle, KeyId& key) const {
  if (handle == HKEY_CURRENT_USER) {
    key = Store::kCurrentUser;
    return ERROR_SUCCESS;
  }
  const auto found = m_state.handles.find(valueOf(handle));
  if (found == m_state.handles.end()) return ERROR_INVALID_HANDLE;
  key = found->second;
  return ERROR_SUCCESS;
}

LONG Access::releaseHandle(HKEY handle) {
  if (handle == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  return m_state.handles.erase(valueOf(handle)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

void Access::forgetVanishedKeys() {
  if (!m_state.store) return;
  for (auto& [value, key] : m_state.handles) {
    if (key != 0 && m_state.store->keyExists(key) == ERROR_KEY_DELETED) key = 0;
  }
}

LONG Access::run(HKEY handle, Mode mode, const std::function<LONG(Store&, KeyId)>& body) {
  KeyId key = 0;
  if (const LONG result = resolve(handle, key); result != ERROR_SUCCESS) return result;
  if (m_state.broken) return ERROR_REGISTRY_IO_FAILED;
  Store* store = this->store();
  if (!store) return ERROR_REGISTRY_IO_FAILED;
  Connection& connection = store->connection();
  const bool inTransaction = !m_state.transactions.empty();
  const bool write = mode == Mode::Write;

  // A write takes the database's write lock before it reads anything, so that
  // another process cannot change what it has looked at.
  const char* begin = inTransaction ? (write ? "SAVEPOINT call" : nullptr) : (write ? "BEGIN IMMEDIATE" : "BEGIN");
  LONG result = !begin || connection.execute(begin) ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
  if (result == ERROR_SUCCESS) result = store->keyExists(key);
  if (result == ERROR_SUCCESS) result = body(*store, key);

  const bool keep = result == ERROR_SUCCESS || !write;
  if (inTransaction) {
    if (write && !keep) connection.execute("ROLLBACK TO call");
    if (write) connection.execute("RELEASE call");
    // A database failure leaves the enclosing transaction unable to store
    // everything it was given, so it may only be rolled back.
    if (result == ERROR_REGISTRY_IO_FAILED || !connection.inTransaction()) {
      m_state.broken = true;
      return ERROR_REGISTRY_IO_FAILED;
    }
    return result;
  }
  if (keep && connection.inTransaction() && !connection.execute("COMMIT")) result = ERROR_REGISTRY_IO_FAILED;
  if (connection.inTransaction()) connection.execute("ROLLBACK");
  return result;
}

}  // namespace device::registry::detail
