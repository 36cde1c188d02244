// TCP over IPv4 for the device: a socket that closes itself, sends that never
// raise SIGPIPE and loop until every byte is out (or give up when the peer
// stops taking them), connections with a time limit, and blocking calls that
// a forced end of the owning device thread interrupts.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace device {
class CancellationState;
}

namespace device::net {

class Socket {
 public:
  Socket() = default;
  ~Socket();
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // A new TCP socket; invalid on failure.
  static Socket tcp();
  // Takes over a connected descriptor (the test harness uses socket pairs).
  static Socket adopt(int fd);

  bool valid() const { return m_fd >= 0; }
  int descriptor() const { return m_fd; }

  // No limit for a wait.
  static constexpr std::chrono::milliseconds kForever{-1};

  // Binds to `address` (network byte order; 0 is every local address), with
  // SO_REUSEADDR so that a restarted listener can bind at once. Port 0 picks
  // a free port.
  bool bind(std::uint32_t address, std::uint16_t port);
  bool bindAny(std::uint16_t port) { return bind(0, port); }
  bool listen(int backlog);
  std::uint16_t localPort() const;
  // 1 readable, 0 time-out, -1 failure.
  int waitReadable(std::chrono::milliseconds timeout) const;
  // Waits for this socket or `other` to become readable: 1 this one (also
  // when both are), 2 the other, 0 time-out, -1 failure.
  int waitReadable(const Socket& other, std::chrono::milliseconds timeout) const;
  Socket accept();
  // The peer's IPv4 address in network byte order; false when not IPv4.
  bool peerAddress(std::uint32_t& address) const;
  bool setNoDelay();
  // TCP keep-alive: probes after `idle` without traffic, then every
  // `interval`, and the connection ends after `probes` unanswered ones.
  bool setKeepAlive(std::chrono::seconds idle, std::chrono::seconds interval, int probes);
  // A send fails when the peer takes no byte of it for this long, so a peer
  // that stops reading cannot hold the sender for ever, while one that reads
  // slowly but steadily gets everything. kForever (the default) waits as long
  // as it takes.
  void setSendTimeout(std::chrono::milliseconds timeout) { m_sendTimeout = timeout; }
  // Address and port in network byte order. Refused for 0.0.0.0, and for
  // anything but 127.0.0.0/8 when the device allows outbound connections to
  // loopback only. A connection not made within `timeout` fails with errno
  // ETIMEDOUT.
  bool connect(std::uint32_t address, std::uint16_t port, std::chrono::milliseconds timeout = kForever);

  // As recv: bytes read, 0 when the peer closed, -1 on failure.
  std::ptrdiff_t receive(void* buffer, std::size_t length);
  // Copies up to `length` bytes that have arrived without taking them and
  // without waiting: the count, 0 when the peer closed, -1 when nothing is
  // there (or on failure).
  std::ptrdiff_t peek(void* buffer, std::size_t length);
  // Reads exactly `length` bytes; false when the connection ends first.
  bool receiveAll(void* buffer, std::size_t length);
  // The same, but false also when the bytes are not all there by `deadline`.
  bool receiveAllBy(void* buffer, std::size_t length, std::chrono::steady_clock::time_point deadline);
  // Sends every byte; false when the connection broke.
  bool sendAll(const void* data, std::size_t length);
  // Sends `head` and then `body` as one stream of bytes, in as few packets as
  // they fit: a length and its record leave together.
  bool sendAll(const void* head, std::size_t headLength, const void* body, std::size_t bodyLength);

  void close();

 private:
  explicit Socket(int fd);
  std::ptrdiff_t receiveWithin(void* buffer, std::size_t length, int timeoutMs);

  int m_fd = -1;
  CancellationState* m_owner = nullptr;  // the device thread that may end us by force
  std::chrono::milliseconds m_sendTimeout = kForever;
};

// While alive, setNoDelay fails on every socket: the option cannot really be
// refused on a connected TCP socket here, but the device must cope if it is.
class ScopedNoDelayFailure {
 public:
  ScopedNoDelayFailure();
  ~ScopedNoDelayFailure();
  ScopedNoDelayFailure(const ScopedNoDelayFailure&) = delete;
  ScopedNoDelayFailure& operator=(const ScopedNoDelayFailure&) = delete;
};

}  // namespace device::net
