#include "platform/host_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <string_view>

#include "platform/device_config.h"

namespace device::net {
namespace {

bool isLocalhostName(std::string_view name) {
  constexpr std::string_view kLocalhost = "localhost";
  constexpr std::string_view kSuffix = ".localhost";
  return name == kLocalhost || (name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix);
}

}  // namespace

std::uint32_t parseDottedAddress(const char* text) {
  in_addr parsed{};
  return ::inet_aton(text, &parsed) != 0 ? parsed.s_addr : INADDR_NONE_VALUE;
}

bool resolveHostName(const char* name, std::uint32_t& address) {
  if (config().outboundLoopbackOnly) {
    if (!isLocalhostName(name)) return false;
    address = htonl(INADDR_LOOPBACK);
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(found);
  return true;
}

bool isLoopbackAddress(std::uint32_t address) { return (ntohl(address) >> 24) == 127; }

}  // namespace device::net
