#include "stored_clients.h"

#include "clients/client_entry.h"
#include "clients/client_store.h"
#include "platform/afx/afx_ptr_list.h"
#include "platform/registry/registry_database.h"

namespace app_test {

std::optional<std::vector<StoredClient>> StoredClients(const std::string& home) {
  if (!device::registry::openRegistry(home + "/registry.sqlite3")) return std::nullopt;
  CPtrList entries;
  std::optional<std::vector<StoredClient>> stored;
  if (LoadClientList(entries)) {
    stored.emplace();
    for (POSITION pos = entries.GetHeadPosition(); pos != nullptr;) {
      const auto* entry = static_cast<const CClientEntry*>(entries.GetNext(pos));
      stored->push_back({std::u16string(entry->m_strName), std::u16string(entry->m_strHost)});
    }
  }
  ClearClientList(entries);
  device::registry::closeRegistry();
  return stored;
}

}  // namespace app_test
