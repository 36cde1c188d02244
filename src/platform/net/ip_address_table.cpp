#include "platform/net/ip_address_table.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace device::net {
namespace {

std::vector<MIB_IPADDRROW> CurrentRows() {
  std::vector<MIB_IPADDRROW> rows;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return rows;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    MIB_IPADDRROW row{};
    row.dwAddr = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
    row.dwIndex = ::if_nametoindex(entry->ifa_name);
    if (entry->ifa_netmask != nullptr)
      row.dwMask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr;
    rows.push_back(row);
  }
  ::freeifaddrs(list);
  return rows;
}

}  // namespace

std::uint32_t getIpAddrTable(MIB_IPADDRTABLE* table, std::uint32_t* size, bool sort) {
  if (size == nullptr) return ERROR_INVALID_PARAMETER_RESULT;
  std::vector<MIB_IPADDRROW> rows = CurrentRows();
  const std::size_t needed =
      offsetof(MIB_IPADDRTABLE, table) + std::max<std::size_t>(rows.size(), 1) * sizeof(MIB_IPADDRROW);
  if (table == nullptr || *size < needed) {
    *size = static_cast<std::uint32_t>(needed);
    return ERROR_INSUFFICIENT_BUFFER_RESULT;
  }
  if (sort) {
    std::sort(rows.begin(), rows.end(),
              [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) { return ntohl(a.dwAddr) < ntohl(b.dwAddr); });
  }
  table->dwNumEntries = static_cast<std::uint32_t>(rows.size());
  if (!rows.empty()) {
    std::memcpy(reinterpret_cast<unsigned char*>(table) + offsetof(MIB_IPADDRTABLE, table), rows.data(),
                rows.size() * sizeof(MIB_IPADDRROW));
  }
  return NO_ERROR_RESULT;
}

}  // namespace device::net
