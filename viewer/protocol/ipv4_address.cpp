#include "viewer/protocol/ipv4_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

#include "viewer/protocol/error.h"

namespace lumivue::client {

sockaddr_in resolveIPv4(const HostPort& target) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(target.port);
  if (inet_pton(AF_INET, target.host.c_str(), &address.sin_addr) == 1) return address;

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(target.host.c_str(), nullptr, &hints, &found);
  if (status == 0 && (found == nullptr || found->ai_addrlen < sizeof(sockaddr_in))) {
    if (found != nullptr) freeaddrinfo(found);
    throw ClientError(ErrorKind::BadAddress, "cannot resolve \"" + target.host + "\": no IPv4 address");
  }
  if (status != 0) {
    throw ClientError(ErrorKind::BadAddress, "cannot resolve \"" + target.host + "\": " + gai_strerror(status));
  }
  sockaddr_in resolved{};
  std::memcpy(&resolved, found->ai_addr, sizeof resolved);
  freeaddrinfo(found);
  address.sin_addr = resolved.sin_addr;
  return address;
}

}  // namespace lumivue::client
