#include "support/free_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/e2e_label.h"

namespace test_support {

// The kernel picks an unused port for a socket bound to port 0; it is handed
// out again only after the others, so the short gap before the caller binds
// it is safe enough for tests.
std::uint16_t FreeLoopbackPort() {
  ExpectE2eLabel("a server on a loopback port");
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace test_support
