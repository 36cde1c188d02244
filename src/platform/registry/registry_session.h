// The registry's state in this process: the open database, the table of open
// handles, and the transactions of the one thread that may hold some. Every
// registry call works through an Access, which serialises the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_store.h"

namespace device::registry::detail {

struct SessionState {
  std::string path;  // set by openRegistry; empty means the home folder's database
  std::unique_ptr<Store> store;
  std::uint64_t session = 1;  // changes whenever the database is closed
  // Handle value -> key id; 0 once the key's creation has been rolled back.
  std::unordered_map<std::uintptr_t, KeyId> handles;
  std::uintptr_t nextHandle = 0x1000;
  // The open transactions of `owner`, outermost first. While one is open,
  // other threads wait in Access.
  std::thread::id owner;
  std::vector<std::uint64_t> transactions;
  std::uint64_t nextSerial = 1;
  // A call inside the open transactions failed on the database (or SQLite
  // ended the transaction itself): they can only be rolled back.
  bool broken = false;
};

class Access {
 public:
  // Waits while another thread holds a transaction.
  Access();
  ~Access();
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;

  SessionState& state() { return m_state; }
  // The open store, opened on first use; null when it cannot be opened.
  Store* store();
  // Closes the database: handles and transactions end with it.
  void closeStore();

  HKEY issueHandle(KeyId key);
  // ERROR_INVALID_HANDLE for an unknown or closed handle.
  LONG resolve(HKEY handle, KeyId& key) const;
  LONG releaseHandle(HKEY handle);
  // After a rollback: handles of keys that no longer exist lead nowhere, so
  // that a later key given the same id is never reached through them.
  void forgetVanishedKeys();

  enum class Mode { Read, Write };
  // Runs `body` on the key of `handle` as one unit: in a transaction of its
  // own, or (for writes) in a savepoint of the thread's open transaction,
  // undone unless `body` succeeds. ERROR_KEY_DELETED when the key is gone.
  LONG run(HKEY handle, Mode mode, const std::function<LONG(Store&, KeyId)>& body);

 private:
  SessionState& m_state;
  std::unique_lock<std::mutex> m_lock;
};

}  // namespace device::registry::detail
