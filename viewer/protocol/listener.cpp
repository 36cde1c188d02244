#include "viewer/protocol/listener.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "viewer/protocol/error.h"
#include "viewer/protocol/ipv4_address.h"

namespace lumivue::client {

namespace {

ClientError listenError(const HostPort& local, const char* step) {
  return ClientError(ErrorKind::Unreachable,
                     std::string("cannot listen on ") + toString(local) + ": " + step + ": " + std::strerror(errno));
}

}  // namespace

Listener Listener::open(const HostPort& local) {
  const sockaddr_in address = resolveIPv4(local);
  // Non-blocking, so that a connection reset between poll and accept cannot
  // leave accept waiting; accepted sockets are blocking all the same.
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket.isOpen()) throw listenError(local, "socket");
  // A viewer restarted right after a session must be able to listen again.
  const int on = 1;
  if (setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) throw listenError(local, "setsockopt");
  if (bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw listenError(local, "bind");
  }
  if (listen(socket.fd(), 1) != 0) throw listenError(local, "listen");
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  if (getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
    throw listenError(local, "getsockname");
  }
  return Listener(std::move(socket), ntohs(bound.sin_port));
}

Socket Listener::acceptOne(std::chrono::milliseconds timeout) {
  for (;;) {
    if (!waitReady(socket_.fd(), POLLIN, timeout)) {
      throw ClientError(ErrorKind::TimedOut, "no device connected within " + std::to_string(timeout.count()) + " ms");
    }
    const int fd = accept4(socket_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return Socket(fd);
    // A connection that was reset before it was taken is not an error of ours.
    if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
    throw ClientError(ErrorKind::Broken, std::string("accept failed: ") + std::strerror(errno));
  }
}

}  // namespace lumivue::client
