#include "support/listening_viewer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/e2e_label.h"

namespace test_support {

ListeningViewer::ListeningViewer(std::chrono::milliseconds acceptWait, std::function<void()> whileConnected)
    : m_acceptWait(acceptWait), m_whileConnected(std::move(whileConnected)) {
  ExpectE2eLabel("a listening socket");
  m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(m_fd, 1) == 0 &&
      ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    m_port = ntohs(address.sin_port);
  }
  m_thread = std::thread([this] { Serve(); });
}

ListeningViewer::~ListeningViewer() {
  join();
  ::close(m_fd);
}

void ListeningViewer::join() {
  if (m_thread.joinable()) m_thread.join();
}

void ListeningViewer::Serve() {
  pollfd entry{m_fd, POLLIN, 0};
  if (::poll(&entry, 1, static_cast<int>(m_acceptWait.count())) != 1) return;
  const int device = ::accept(m_fd, nullptr, nullptr);
  if (device < 0) return;
  m_accepted = true;
  const char command = 'A';
  ::send(device, &command, 1, MSG_NOSIGNAL);
  std::uint8_t reply[16];
  std::size_t got = 0;
  while (got < sizeof reply) {
    pollfd in{device, POLLIN, 0};
    if (::poll(&in, 1, 5000) != 1) break;
    const ssize_t n = ::recv(device, reply + got, sizeof reply - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  m_geometry.assign(reply, reply + got);
  if (got == sizeof reply && m_whileConnected) m_whileConnected();
  ::close(device);
}

}  // namespace test_support
