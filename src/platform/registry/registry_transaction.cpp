// The outermost transaction is an SQLite transaction holding the write lock
// from its start; nested ones are savepoints.
#include "platform/registry/registry_transaction.h"

#include <algorithm>

#include "platform/registry/registry_session.h"

namespace device::registry {
namespace {

using detail::Access;
using detail::SessionState;

void popInnermost(SessionState& state) {
  state.transactions.pop_back();
  if (state.transactions.empty()) {
    state.owner = {};
    state.broken = false;
  }
}

bool keepInnermost(Access& access) {
  SessionState& state = access.state();
  if (state.broken || !state.store) return false;
  const bool outermost = state.transactions.size() == 1;
  if (!state.store->connection().execute(outermost ? "COMMIT" : "RELEASE level")) return false;
  popInnermost(state);
  return true;
}

void undoInnermost(Access& access) {
  SessionState& state = access.state();
  const bool outermost = state.transactions.size() == 1;
  if (state.store) {
    // What was enumerated inside may be undone now.
    state.store->forgetEnumeration();
    detail::Connection& connection = state.store->connection();
    if (outermost) {
      if (connection.inTransaction()) connection.execute("ROLLBACK");
      access.forgetVanishedKeys();
    } else if (!state.broken) {
      if (connection.execute("ROLLBACK TO level") && connection.execute("RELEASE level")) {
        access.forgetVanishedKeys();
      } else {
        state.broken = true;
      }
    }
  }
  popInnermost(state);
}

}  // namespace

Transaction::Transaction() {
  Access access;
  SessionState& state = access.state();
  const bool outermost = state.transactions.empty();
  if (outermost) state.owner = std::this_thread::get_id();
  m_session = state.session;
  m_serial = state.nextSerial++;
  state.transactions.push_back(m_serial);
  if (state.broken) return;
  detail::Store* store = access.store();
  if (!store || !store->connection().execute(outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT level")) state.broken = true;
}

Transaction::~Transaction() { finish(false); }

LONG Transaction::commit() { return finish(true); }

LONG Transaction::finish(bool keep) {
  Access access;
  SessionState& state = access.state();
  if (m_done) return ERROR_INVALID_PARAMETER;
  m_done = true;
  auto& open = state.transactions;
  // Gone when the database was closed under it, or when an enclosing
  // transaction ended first.
  if (state.session != m_session || std::find(open.begin(), open.end(), m_serial) == open.end()) {
    return ERROR_REGISTRY_IO_FAILED;
  }
  // Transactions begun inside this one and still open end with it, undone.
  while (open.back() != m_serial) undoInnermost(access);
  if (keep && keepInnermost(access)) return ERROR_SUCCESS;
  undoInnermost(access);
  return keep ? ERROR_REGISTRY_IO_FAILED : ERROR_SUCCESS;
}

}  // namespace device::registry
