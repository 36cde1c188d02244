// An owned TCP socket with the blocking, time-limited transfers the viewer
// needs. The descriptor stays in blocking mode; every wait goes through poll so
// that a device that stops answering cannot hang the viewer.
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace lumivue::client {

// A time-out of this value (any negative value) waits without limit.
inline constexpr std::chrono::milliseconds kNoTimeout{-1};

class Socket {
 public:
  Socket() = default;
  // Takes ownership of a connected TCP socket descriptor.
  explicit Socket(int fd) noexcept : fd_(fd) {}
  ~Socket();
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Connects within the time-out. Throws ClientError: Refused when nothing
  // listens there, TimedOut, Unreachable for other failures.
  static Socket connectTo(const sockaddr_in& address, std::chrono::milliseconds timeout);

  int fd() const noexcept { return fd_; }
  bool isOpen() const noexcept { return fd_ >= 0; }
  void close() noexcept;

  // Ends both directions at once; a transfer waiting on another thread wakes
  // and fails. The descriptor stays open until close().
  void shutdownBoth() noexcept;

  // "a.b.c.d" of the other end, or "unknown peer". Not its port: a device
  // that connects out does so from a port of the moment that names nothing.
  std::string peerAddress() const;

  // Short replies must leave at once rather than wait to be coalesced.
  void setNoDelay();

  // Sends every byte; MSG_NOSIGNAL so a closed peer is an error, not SIGPIPE.
  // Throws Broken when the connection fails, TimedOut when the peer takes
  // nothing for the whole time-out.
  void sendAll(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout);

  // Fills `bytes` completely. The time-out bounds each wait for more data.
  // Throws Broken when the peer closes or the connection fails first, TimedOut
  // when nothing arrives within the time-out.
  void receiveExact(std::span<std::uint8_t> bytes, std::chrono::milliseconds timeout);

 private:
  int fd_ = -1;
};

// Waits until `fd` is ready for `events` (poll flags). Returns false on time-out;
// error and hang-up conditions count as ready, so the next transfer reports
// them. Throws ClientError(Broken) when poll itself fails.
bool waitReady(int fd, short events, std::chrono::milliseconds timeout);

}  // namespace lumivue::client
