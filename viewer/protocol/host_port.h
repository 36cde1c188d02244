// The HOST[:PORT] text a user gives to name a device or a listening address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumivue::client {

// The device listens on this port unless told otherwise.
inline constexpr std::uint16_t kDefaultPort = 1024;

struct HostPort {
  std::string host;  // host name or dotted IPv4 address
  std::uint16_t port = kDefaultPort;
};

// Splits "HOST" or "HOST:PORT". The port is decimal, 0 to 65535 (0 only makes
// sense for a listener: any free port). Throws ClientError(BadAddress) for an
// empty host, an empty or non-numeric port, a port out of range, or an IPv6
// address, in brackets or bare.
HostPort parseHostPort(std::string_view text, std::uint16_t defaultPort = kDefaultPort);

// "host:port", for messages.
std::string toString(const HostPort& target);

}  // namespace lumivue::client
