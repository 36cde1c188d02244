#include "viewer/protocol/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "viewer/protocol/error.h"

namespace lumivue::client {

namespace {

std::string systemText(int error) { return std::strerror(error); }

std::string timeoutText(std::chrono::milliseconds timeout) { return std::to_string(timeout.count()) + " ms"; }

void setBlocking(int fd, bool blocking) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) < 0) {
    throw ClientError(ErrorKind::Unreachable, "cannot set socket mode: " + systemText(errno));
  }
}

// A device that goes away mid-conversation may close or reset the connection,
// depending on what was still unread; to the user both are the same.
bool isPeerGone(int error) { return error == ECONNRESET || error == EPIPE; }

// Said the same whether the device was switched off or went on to connect out
// to a listening viewer: the viewer cannot tell the two apart.
ClientError peerGone() { return ClientError(ErrorKind::Broken, "the device ended the connection"); }

ClientError connectError(int error) {
  if (error == ECONNREFUSED) return ClientError(ErrorKind::Refused, "connection refused");
  if (error == ETIMEDOUT) return ClientError(ErrorKind::TimedOut, "connect timed out");
  return ClientError(ErrorKind::Unreachable, "connect failed: " + systemText(error));
}

}  // namespace

bool waitReady(int fd, short events, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  // Limits beyond a year are as good as none, and would overflow the clock.
  const bool limited = timeout.count() >= 0 && timeout < std::chrono::hours{24 * 366};
  const auto deadline = Clock::now() + (limited ? timeout : std::chrono::milliseconds{0});
  for (;;) {
    int waitMs = -1;
    if (limited) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      waitMs = left.count() > 0 ? static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 1 << 30)) : 0;
    }
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, waitMs);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) throw ClientError(ErrorKind::Broken, "poll failed: " + systemText(errno));
    if (ready == 0 && waitMs == 0) return false;
  }
}

Socket::~Socket() { close(); }

Socket::Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void Socket::close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void Socket::shutdownBoth() noexcept {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

Socket Socket::connectTo(const sockaddr_in& address, std::chrono::milliseconds timeout) {
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.isOpen()) throw ClientError(ErrorKind::Unreachable, "cannot create a socket: " + systemText(errno));

  // Connect without blocking so the attempt can be bounded, then go back to
  // the blocking mode the transfers expect.
  setBlocking(socket.fd_, false);
  if (::connect(socket.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    if (error != EINPROGRESS) throw connectError(error);
    if (!waitReady(socket.fd_, POLLOUT, timeout)) {
      throw ClientError(ErrorKind::TimedOut, "connect timed out after " + timeoutText(timeout));
    }
    int pending = 0;
    socklen_t size = sizeof pending;
    if (getsockopt(socket.fd_, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) pending = errno;
    if (pending != 0) throw connectError(pending);
  }
  setBlocking(socket.fd_, true);
  return socket;
}

std::string Socket::peerAddress() const {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  char text[INET_ADDRSTRLEN] = {};
  if (getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET ||
      inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text) == nullptr) {
    return "unknown peer";
  }
  return text;
}

void Socket::setNoDelay() {
  const int on = 1;
  if (setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
    throw ClientError(ErrorKind::Broken, "cannot set TCP_NODELAY: " + systemText(errno));
  }
}

void Socket::sendAll(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (!waitReady(fd_, POLLOUT, timeout)) {
      throw ClientError(ErrorKind::TimedOut, "the device took no data for " + timeoutText(timeout));
    }
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      if (isPeerGone(errno)) throw peerGone();
      throw ClientError(ErrorKind::Broken, "send failed: " + systemText(errno));
    }
    sent += static_cast<std::size_t>(n);
  }
}

void Socket::receiveExact(std::span<std::uint8_t> bytes, std::chrono::milliseconds timeout) {
  std::size_t received = 0;
  while (received < bytes.size()) {
    if (!waitReady(fd_, POLLIN, timeout)) {
      throw ClientError(ErrorKind::TimedOut, "no reply from the device within " + timeoutText(timeout));
    }
    const ssize_t n = ::recv(fd_, bytes.data() + received, bytes.size() - received, MSG_DONTWAIT);
    if (n == 0) throw peerGone();
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      if (isPeerGone(errno)) throw peerGone();
      throw ClientError(ErrorKind::Broken, "receive failed: " + systemText(errno));
    }
    received += static_cast<std::size_t>(n);
  }
}

}  // namespace lumivue::client
