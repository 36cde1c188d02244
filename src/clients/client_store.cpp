#include "clients/client_store.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "clients/client_entry.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_keys.h"
#include "platform/registry/registry_transaction.h"
#include "platform/registry/registry_values.h"

namespace {

namespace reg = device::registry;

constexpr const char16_t* kClientsKey = u"Software\\Vantorel\\Lumivue\\Clients";

// Enough for any name and host a person types; larger values are read again
// with buffers of their size.
constexpr std::size_t kFirstNameChars = 1024;
constexpr std::size_t kFirstDataBytes = 1024;

std::vector<std::uint8_t> Utf16Le(const CString& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * text.str().size());
  for (const char16_t c : text.str()) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return bytes;
}

// The host in a REG_SZ value's data: up to the first zero character, which
// other writers may have stored, or to the end; a last odd byte is no character.
CString HostOf(const std::vector<std::uint8_t>& data, std::size_t bytes) {
  std::u16string host;
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    const auto c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c == 0) break;
    host.push_back(c);
  }
  return host;
}

// One value of the key as enumerated: the buffers grow to the largest value
// met and are reused for the next one.
struct ValueRead {
  std::u16string name = std::u16string(kFirstNameChars, u'\0');
  std::vector<std::uint8_t> data = std::vector<std::uint8_t>(kFirstDataBytes);
  reg::DWORD nameChars = 0;
  reg::DWORD dataBytes = 0;
  reg::DWORD type = reg::REG_NONE;
};

// Reads the value at `index`. A value too large for the buffers is read again
// with buffers of the size the registry asks for, so that one long value does
// not hide it and every value after it.
reg::LONG ReadValue(reg::HKEY key, reg::DWORD index, ValueRead& value) {
  for (;;) {
    value.nameChars = static_cast<reg::DWORD>(value.name.size());
    value.dataBytes = static_cast<reg::DWORD>(value.data.size());
    const reg::LONG result = reg::enumValue(key, index, value.name.data(), &value.nameChars, &value.type,
                                            value.data.data(), &value.dataBytes);
    if (result != reg::ERROR_MORE_DATA) return result;
    const std::size_t nameNeeded = std::size_t{value.nameChars} + 1;  // with the terminator
    const std::size_t dataNeeded = value.dataBytes;
    // Buffers that already fit mean the registry will not say what it needs.
    if (nameNeeded <= value.name.size() && dataNeeded <= value.data.size()) return result;
    value.name.resize(std::max(value.name.size(), nameNeeded));
    value.data.resize(std::max(value.data.size(), dataNeeded));
  }
}

}  // namespace

void ClearClientList(CPtrList& clients) {
  // Deleting a null entry does nothing.
  for (POSITION position = clients.GetHeadPosition(); position != nullptr;) {
    delete static_cast<CClientEntry*>(clients.GetNext(position));
  }
  clients.RemoveAll();
}

BOOL SaveClientList(CPtrList& clients) {
  // Until it commits, the deletion of the old list is not stored either.
  reg::Transaction transaction;
  const reg::LONG deleted = reg::deleteKey(reg::HKEY_CURRENT_USER, kClientsKey);
  // There is none before the first save.
  if (deleted != reg::ERROR_SUCCESS && deleted != reg::ERROR_FILE_NOT_FOUND) return FALSE;
  reg::HKEY key = nullptr;
  if (reg::createKey(reg::HKEY_CURRENT_USER, kClientsKey, &key, nullptr) != reg::ERROR_SUCCESS) return FALSE;
  bool complete = true;
  for (POSITION position = clients.GetHeadPosition(); position != nullptr && complete;) {
    const auto* entry = static_cast<const CClientEntry*>(clients.GetNext(position));
    if (entry == nullptr) continue;
    const std::vector<std::uint8_t> data = Utf16Le(entry->m_strHost);
    complete = reg::setValue(key, entry->m_strName, reg::REG_SZ, data.data(), static_cast<reg::DWORD>(data.size())) ==
               reg::ERROR_SUCCESS;
  }
  reg::closeKey(key);
  return complete && transaction.commit() == reg::ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL LoadClientList(CPtrList& clients) {
  reg::HKEY key = nullptr;
  if (reg::openKey(reg::HKEY_CURRENT_USER, kClientsKey, &key) != reg::ERROR_SUCCESS) return FALSE;
  ClearClientList(clients);
  ValueRead value;
  for (reg::DWORD index = 0; ReadValue(key, index, value) == reg::ERROR_SUCCESS; ++index) {
    if (value.type != reg::REG_SZ) continue;
    auto* entry = new (std::nothrow) CClientEntry;
    if (entry == nullptr) break;
    entry->m_strHost = HostOf(value.data, value.dataBytes);
    entry->m_strName = CString(std::u16string_view(value.name.data(), value.nameChars));
    if (clients.AddTail(entry) == nullptr) {
      delete entry;
      break;
    }
  }
  reg::closeKey(key);
  return TRUE;
}
