#include "platform/net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/core/cancellation.h"
#include "platform/core/device_config.h"
#include "platform/net/host_address.h"

namespace device::net {
namespace {

bool cancelled() {
  const CancellationState* state = currentCancellation();
  return state != nullptr && state->cancelled();
}

// Blocking calls also watch the thread's wake-up descriptor, so that a forced
// end is seen even on a descriptor that shutdown() does not wake (a listening
// or connecting socket) and an idle wait costs no wake-ups. Without one they
// wait in slices and look.
constexpr int kSliceMs = 100;

int pollFor(int fd, short events, int timeoutMs) {
  const CancellationState* state = currentCancellation();
  const int wakeFd = state != nullptr ? state->wakeDescriptor() : -1;
  const bool sliced = state != nullptr && wakeFd < 0;
  pollfd entries[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
  for (;;) {
    if (cancelled()) return -1;
    const int slice = sliced && (timeoutMs < 0 || timeoutMs > kSliceMs) ? kSliceMs : timeoutMs;
    const int ready = ::poll(entries, wakeFd >= 0 ? 2 : 1, slice);
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0 && entries[1].revents != 0) return -1;
    if (ready != 0) return ready;
    if (!sliced) return 0;
    if (timeoutMs >= 0) {
      timeoutMs -= slice;
      if (timeoutMs <= 0) return 0;
    }
  }
}

// A wait as poll() takes it: negative for none, at most what an int holds.
int pollMilliseconds(std::chrono::milliseconds wait) {
  return wait.count() < 0 ? -1 : static_cast<int>(std::min<long long>(wait.count(), 0x7FFFFFFF));
}

}  // namespace

Socket::Socket(int fd) : m_fd(fd) {
  if (m_fd >= 0) {
    m_owner = currentCancellation();
    if (m_owner != nullptr) m_owner->addSocket(m_fd);
  }
}

Socket::~Socket() { close(); }

Socket::Socket(Socket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_owner(std::exchange(other.m_owner, nullptr)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    m_fd = std::exchange(other.m_fd, -1);
    m_owner = std::exchange(other.m_owner, nullptr);
  }
  return *this;
}

Socket Socket::tcp() { return Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

Socket Socket::adopt(int fd) { return Socket(fd); }

bool Socket::bind(std::uint32_t localAddress, std::uint16_t port) {
  const int yes = 1;
  ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = localAddress;
  address.sin_port = htons(port);
  return ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool Socket::listen(int backlog) { return ::listen(m_fd, backlog) == 0; }

std::uint16_t Socket::localPort() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

int Socket::waitReadable(std::chrono::milliseconds timeout) const {
  const int ready = pollFor(m_fd, POLLIN, static_cast<int>(timeout.count()));
  return ready < 0 ? -1 : ready > 0 ? 1 : 0;
}

Socket Socket::accept() {
  if (cancelled()) return Socket();
  return Socket(::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC));
}

bool Socket::peerAddress(std::uint32_t& address) const {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(m_fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
  if (peer.sin_family != AF_INET) return false;
  address = peer.sin_addr.s_addr;
  return true;
}

namespace {
std::atomic<int> g_noDelayFailures{0};
}  // namespace

ScopedNoDelayFailure::ScopedNoDelayFailure() { ++g_noDelayFailures; }
ScopedNoDelayFailure::~ScopedNoDelayFailure() { --g_noDelayFailures; }

bool Socket::setNoDelay() {
  if (g_noDelayFailures.load() > 0) return false;
  const int yes = 1;
  return ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes) == 0;
}

bool Socket::setKeepAlive(std::chrono::seconds idle, std::chrono::seconds interval, int probes) {
  const int on = 1;
  const int idleSeconds = static_cast<int>(idle.count());
  const int intervalSeconds = static_cast<int>(interval.count());
  return ::setsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0 &&
         ::setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds) == 0 &&
         ::setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalSeconds, sizeof intervalSeconds) == 0 &&
         ::setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes) == 0;
}

bool Socket::connect(std::uint32_t address, std::uint16_t port) {
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_addr.s_addr = address;
  remote.sin_port = port;
  if (cancelled()) return false;
  // 0.0.0.0 names no host (Linux would take it for this machine).
  if (address == 0 || (config().outboundLoopbackOnly && !isLoopbackAddress(address))) {
    errno = ECONNREFUSED;
    return false;
  }
  // Connect without blocking so that a forced end is not held up by a slow peer.
  const int flags = ::fcntl(m_fd, F_GETFL);
  if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  bool connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0;
  if (!connected && errno == EINPROGRESS && pollFor(m_fd, POLLOUT, -1) > 0) {
    int error = 0;
    socklen_t length = sizeof error;
    connected = ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  ::fcntl(m_fd, F_SETFL, flags);
  return connected;
}

std::ptrdiff_t Socket::receiveWithin(void* buffer, std::size_t length, int timeoutMs) {
  const int ready = pollFor(m_fd, POLLIN, timeoutMs);
  if (ready < 0) return -1;
  if (ready == 0) {
    errno = ETIMEDOUT;
    return -1;
  }
  for (;;) {
    const ssize_t got = ::recv(m_fd, buffer, length, 0);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

std::ptrdiff_t Socket::receive(void* buffer, std::size_t length) { return receiveWithin(buffer, length, -1); }

bool Socket::receiveAll(void* buffer, std::size_t length) {
  return receiveAllBy(buffer, length, std::chrono::steady_clock::time_point::max());
}

bool Socket::receiveAllBy(void* buffer, std::size_t length, std::chrono::steady_clock::time_point deadline) {
  const bool forever = deadline == std::chrono::steady_clock::time_point::max();
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < length) {
    auto left = kForever;
    if (!forever) {
      left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
    }
    const std::ptrdiff_t got = receiveWithin(bytes + done, length - done, pollMilliseconds(left));
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool Socket::sendAll(const void* data, std::size_t length) { return sendAll(data, length, nullptr, 0); }

bool Socket::sendAll(const void* head, std::size_t headLength, const void* body, std::size_t bodyLength) {
  iovec pieces[2] = {{const_cast<void*>(head), headLength}, {const_cast<void*>(body), bodyLength}};
  iovec* next = pieces;
  std::size_t count = bodyLength != 0 ? 2 : 1;
  const int stallMs = pollMilliseconds(m_sendTimeout);
  for (;;) {
    while (count != 0 && next->iov_len == 0) {
      ++next;
      --count;
    }
    if (count == 0) return true;
    if (cancelled()) return false;
    msghdr message{};
    message.msg_iov = next;
    message.msg_iovlen = count;
    // Without waiting in the kernel, so that the wait for room is ours to bound.
    const ssize_t sent = ::sendmsg(m_fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
      for (auto left = static_cast<std::size_t>(sent); left != 0;) {
        const std::size_t taken = std::min(left, next->iov_len);
        next->iov_base = static_cast<unsigned char*>(next->iov_base) + taken;
        next->iov_len -= taken;
        left -= taken;
        if (next->iov_len == 0 && left != 0) {
          ++next;
          --count;
        }
      }
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (pollFor(m_fd, POLLOUT, stallMs) <= 0) return false;
  }
}

void Socket::close() {
  if (m_fd < 0) return;
  if (m_owner != nullptr) m_owner->removeSocket(m_fd);
  ::close(m_fd);
  m_fd = -1;
  m_owner = nullptr;
}

}  // namespace device::net
