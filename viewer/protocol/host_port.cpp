#include "viewer/protocol/host_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "viewer/protocol/error.h"

namespace lumivue::client {

namespace {

std::uint16_t parsePort(std::string_view digits, std::string_view text) {
  const auto bad = [&] {
    return ClientError(ErrorKind::BadAddress,
                       "bad port in \"" + std::string(text) + "\": expected a number from 0 to 65535");
  };
  if (digits.empty() || digits.size() > 5) throw bad();
  std::uint32_t port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') throw bad();
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (port > 65535) throw bad();
  return static_cast<std::uint16_t>(port);
}

// "[::1]:5900" or a bare "::1". Without this the first colon would be taken
// for the port's, and the complaint would be about a port nobody wrote.
bool isIPv6(std::string_view text) {
  if (text.starts_with("[")) return true;
  in6_addr address{};
  return inet_pton(AF_INET6, std::string(text).c_str(), &address) == 1;
}

}  // namespace

HostPort parseHostPort(std::string_view text, std::uint16_t defaultPort) {
  if (isIPv6(text)) {
    throw ClientError(ErrorKind::BadAddress,
                      "\"" + std::string(text) + "\" is an IPv6 address: the device speaks IPv4 only");
  }
  HostPort result;
  result.port = defaultPort;
  const auto colon = text.find(':');
  std::string_view host = text.substr(0, colon);
  if (colon != std::string_view::npos) result.port = parsePort(text.substr(colon + 1), text);
  if (host.empty()) throw ClientError(ErrorKind::BadAddress, "missing host in \"" + std::string(text) + "\"");
  result.host = std::string(host);
  return result;
}

std::string toString(const HostPort& target) { return target.host + ":" + std::to_string(target.port); }

}  // namespace lumivue::client
