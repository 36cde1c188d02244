// IPv4 addresses of hosts for the device's outbound connections. Addresses
// are in network byte order throughout.
#pragma once

#include <cstdint>

namespace device::net {

inline constexpr std::uint32_t INADDR_NONE_VALUE = 0xFFFFFFFFu;

// A dotted address in any of the classic forms ("a.b.c.d", "a.b.c", "a.b",
// "a", each part decimal, octal or hex); INADDR_NONE_VALUE when the text is
// not one (which "255.255.255.255" cannot be told apart from, as ever).
std::uint32_t parseDottedAddress(const char* text);

// The first IPv4 address of a host name. When the device is limited to
// loopback only "localhost" (and names under ".localhost") resolve, so that
// nothing is asked of the network at all.
bool resolveHostName(const char* name, std::uint32_t& address);

bool isLoopbackAddress(std::uint32_t address);

}  // namespace device::net
