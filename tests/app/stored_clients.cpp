#include "stored_clients.h"

#include <new>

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

bool StoreClients(const std::string& home, const std::vector<StoredClient>& clients) {
  if (!device::registry::openRegistry(home + "/registry.sqlite3")) return false;
  CPtrList entries;
  for (const StoredClient& client : clients) {
    auto* entry = new (std::nothrow) CClientEntry();
    if (entry == nullptr) break;
    entry->m_strName = CString(client.name);
    entry->m_strHost = CString(client.host);
    entries.AddTail(entry);
  }
  const bool stored = entries.GetCount() == static_cast<int>(clients.size()) && SaveClientList(entries);
  ClearClientList(entries);
  device::registry::closeRegistry();
  return stored;
}

}  // namespace app_test
