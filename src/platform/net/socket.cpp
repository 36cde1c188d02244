#include "platform/net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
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

// Polls `count` (at most 2) descriptors; the number ready, 0 on time-out,
// -1 on failure or a forced end.
int pollAll(pollfd* watched, int count, int timeoutMs) {
  const CancellationState* state = currentCancellation();
  const int wakeFd = state != nullptr ? state->wakeDescriptor() : -1;
  const bool sliced = state != nullptr && wakeFd < 0;
  pollfd entries[3] = {};
  std::copy(watched, watched + count, entries);
  entries[count] = {wakeFd, POLLIN, 0};
  for (;;) {
    if (cancelled()) return -1;
    const int slice = sliced && (timeoutMs < 0 || timeoutMs > kSliceMs) ? kSliceMs : timeoutMs;
    const int ready = ::poll(entries, wakeFd >= 0 ? count + 1 : count, slice);
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0 && entries[count].revents != 0) return -1;
    if (ready != 0) {
      std::copy(entries, entries + count, watched);
      return ready;
    }
    if (!sliced) return 0;
    if (timeoutMs >= 0) {
      timeoutMs -= slice;
      if (timeoutMs <= 0) return 0;
    }
  }
}

int pollFor(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  return pollAll(&entry, 1, timeoutMs);
}

// A wait as poll() takes it: negative for none, at most what an int holds.
int pollMilliseconds(std::chrono::milliseconds wait) {
  return wait.count() < 0 ? -1 : static_cast<int>(std::min<long long>(wait.count(), 0x7FFFFFFF));
}

// Bytes sent but not yet taken by the peer (acknowledged over TCP, read on a
// local socket pair); -1 when the system cannot say.
int queuedBytes(int fd) {
  int queued = 0;
  return ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? queued : -1;
}

// How often a send that waits for room looks whether the peer took anything.
constexpr std::chrono::milliseconds kProgressSlice{100};

// Waits for room to send; false when the peer takes nothing for `stall`, or
// on failure. Linux reports room only once a good share of the send buffer is
// free, and a large (self-tuned) buffer can take a peer that reads slowly but
// steadily longer than `stall` to free: so the wait goes in slices, and every
// shrinking of the queue counts as the peer taking bytes.
bool waitForRoom(int fd, std::chrono::milliseconds stall) {
  if (stall < std::chrono::milliseconds::zero()) return pollFor(fd, POLLOUT, -1) > 0;
  auto lastTaken = std::chrono::steady_clock::now();
  int queued = queuedBytes(fd);
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(lastTaken + stall - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int ready = pollFor(fd, POLLOUT, pollMilliseconds(std::min(left, kProgressSlice)));
    if (ready != 0) return ready > 0;
    const int now = queuedBytes(fd);
    if (now < queued) {
      queued = now;
      lastTaken = std::chrono::steady_clock::now();
    }
  }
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

int Socket::waitReadable(const Socket& other, std::chrono::milliseconds timeout) const {
  pollfd entries[2] = {{m_fd, POLLIN, 0}, {other.m_fd, POLLIN, 0}};
  const int ready = pollAll(entries, 2, pollMilliseconds(timeout));
  if (ready <= 0) return ready;
  return entries[0].revents != 0 ? 1 : 2;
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

bool Socket::connect(std::uint32_t address, std::uint16_t port, std::chrono::milliseconds timeout) {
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
  int error = connected ? 0 : errno;
  if (error == EINPROGRESS) {
    const int ready = pollFor(m_fd, POLLOUT, pollMilliseconds(timeout));
    socklen_t length = sizeof error;
    if (ready == 0) {
      error = ETIMEDOUT;
    } else if (ready < 0 || ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
      error = ECONNABORTED;
    }
    connected = error == 0;
  }
  ::fcntl(m_fd, F_SETFL, flags);
  errno = error;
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

std::ptrdiff_t Socket::peek(void* buffer, std::size_t length) {
  for (;;) {
    const ssize_t got = ::recv(m_fd, buffer, length, MSG_PEEK | MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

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
    if (!waitForRoom(m_fd, m_sendTimeout)) return false;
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
