#include "viewer/protocol/host_port.h"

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

}  // namespace

HostPort parseHostPort(std::string_view text, std::uint16_t defaultPort) {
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
