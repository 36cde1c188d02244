// Client lists for the tests: built from (name, host) pairs, read back the
// same way, and owning their entries so that a failed check leaks nothing.
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "clients/client_entry.h"
#include "clients/client_store.h"
#include "platform/afx/afx_ptr_list.h"

namespace clients_test {

struct Client {
  std::u16string name;
  std::u16string host;
  friend bool operator==(const Client&, const Client&) = default;
};

// Long texts are shown by their length and first character.
inline std::string Printable(const std::u16string& text) {
  if (text.size() > 40) return std::to_string(text.size()) + " x '" + Printable(text.substr(0, 1)) + "'...";
  std::string out;
  for (const char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\u" + std::to_string(static_cast<unsigned>(c));
    }
  }
  return out;
}

inline void PrintTo(const Client& client, std::ostream* out) {
  *out << "{\"" << Printable(client.name) << "\", \"" << Printable(client.host) << "\"}";
}

// An entry that counts its destruction, to see that entries are destroyed
// through their virtual destructor.
class CountedEntry : public CClientEntry {
 public:
  CountedEntry(const Client& client, int& destroyed) : m_destroyed(destroyed) {
    m_strName = client.name;
    m_strHost = client.host;
  }
  ~CountedEntry() override { ++m_destroyed; }
  CountedEntry(const CountedEntry&) = delete;
  CountedEntry& operator=(const CountedEntry&) = delete;

 private:
  int& m_destroyed;
};

class ClientList {
 public:
  ClientList() = default;
  explicit ClientList(const std::vector<Client>& clients) {
    for (const Client& client : clients) Add(client);
  }
  ~ClientList() { ClearClientList(m_list); }
  ClientList(const ClientList&) = delete;
  ClientList& operator=(const ClientList&) = delete;

  CPtrList& list() { return m_list; }

  CClientEntry* Add(const Client& client) {
    auto* entry = new (std::nothrow) CClientEntry;
    EXPECT_NE(entry, nullptr);
    if (entry == nullptr) return nullptr;
    entry->m_strName = client.name;
    entry->m_strHost = client.host;
    m_list.AddTail(entry);
    return entry;
  }

  std::vector<Client> Entries() {
    std::vector<Client> clients;
    for (CClientEntry* entry : Pointers()) clients.push_back({entry->m_strName.str(), entry->m_strHost.str()});
    return clients;
  }

  std::vector<CClientEntry*> Pointers() {
    std::vector<CClientEntry*> pointers;
    for (POSITION position = m_list.GetHeadPosition(); position != nullptr;) {
      pointers.push_back(static_cast<CClientEntry*>(m_list.GetNext(position)));
    }
    return pointers;
  }

 private:
  CPtrList m_list;
};

}  // namespace clients_test
