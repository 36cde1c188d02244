// The device's own IPv4 addresses as the IP helper reports them: a table
// that the caller sizes with a first call and fills with a second.
#pragma once

#include <cstdint>

namespace device::net {

struct MIB_IPADDRROW {
  std::uint32_t dwAddr;   // network byte order
  std::uint32_t dwIndex;  // the interface
  std::uint32_t dwMask;
  std::uint32_t dwBCastAddr;
  std::uint32_t dwReasmSize;
  std::uint16_t unused1;
  std::uint16_t wType;
};

struct MIB_IPADDRTABLE {
  std::uint32_t dwNumEntries;
  MIB_IPADDRROW table[1];  // dwNumEntries rows follow in the caller's buffer
};

inline constexpr std::uint32_t NO_ERROR_RESULT = 0;
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER_RESULT = 122;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER_RESULT = 87;

// Fills `table` (capacity `*size` bytes) with every IPv4 address of the
// device, loopback included; `sort` orders the rows by address, lowest first.
// When the table is null or too small, `*size` becomes the bytes needed and
// the result is ERROR_INSUFFICIENT_BUFFER_RESULT.
std::uint32_t getIpAddrTable(MIB_IPADDRTABLE* table, std::uint32_t* size, bool sort);

}  // namespace device::net
