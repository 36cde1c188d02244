#include "app/local_addresses.h"

#include "platform/core/memory.h"
#include "platform/core/wide_format.h"
#include "platform/net/ip_address_table.h"

CString LocalAddressText() {
  namespace net = device::net;
  CString text;
  std::uint32_t size = 0;
  net::getIpAddrTable(nullptr, &size, true);
  if (size == 0) return text;
  auto* table = static_cast<net::MIB_IPADDRTABLE*>(device::memory::heapAlloc(size));
  if (table == nullptr) return text;
  if (net::getIpAddrTable(table, &size, true) == net::NO_ERROR_RESULT) {
    for (std::uint32_t i = 0; i < table->dwNumEntries; ++i) {
      // Network byte order: the first byte in memory is the first number.
      const auto* b = reinterpret_cast<const std::uint8_t*>(&table->table[i].dwAddr);
      char16_t line[24];
      device::formatWide(line, 24, u"%d.%d.%d.%d\r\n", {b[0], b[1], b[2], b[3]});
      text += line;
    }
  }
  device::memory::heapFree(table);
  return text;
}
