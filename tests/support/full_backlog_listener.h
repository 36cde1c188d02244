// A loopback listener whose backlog is full: the system drops further
// connection attempts, which then hang as they would towards a host that
// never answers. Header-only, so that tests below the support library can
// have one too.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace test_support {

class FullBacklogListener {
 public:
  FullBacklogListener() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(m_listener, 0) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    m_port = ntohs(address.sin_port);
    // Connections the backlog takes, never accepted, until one is not taken.
    for (int i = 0; i < kMostFillers && !m_full; ++i) {
      const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (filler < 0) return;
      m_fillers.push_back(filler);
      if (::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) continue;
      if (errno != EINPROGRESS) return;
      // One the backlog takes completes at once; a loaded machine gets this
      // long to say so before the backlog counts as full.
      pollfd entry{filler, POLLOUT, 0};
      m_full = ::poll(&entry, 1, kTakenWithinMs) == 0;
    }
  }
  ~FullBacklogListener() {
    for (const int filler : m_fillers) ::close(filler);
    if (m_listener >= 0) ::close(m_listener);
  }
  FullBacklogListener(const FullBacklogListener&) = delete;
  FullBacklogListener& operator=(const FullBacklogListener&) = delete;

  // False when the backlog could not be filled: a test then has nothing to
  // show.
  bool full() const { return m_full; }
  std::uint16_t port() const { return m_port; }

 private:
  static constexpr int kMostFillers = 8;
  static constexpr int kTakenWithinMs = 2000;

  int m_listener = -1;
  std::uint16_t m_port = 0;
  std::vector<int> m_fillers;
  bool m_full = false;
};

}  // namespace test_support
