// Registry changes that take effect together or not at all.
#pragma once

#include <cstdint>

#include "platform/registry/registry.h"

namespace device::registry {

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
