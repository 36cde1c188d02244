#include "support/delaying_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <vector>

#include "support/e2e_label.h"

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

void noDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool sendAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

DelayingProxy::DelayingProxy(std::uint16_t targetPort, std::chrono::milliseconds oneWay)
    : targetPort_(targetPort), oneWay_(oneWay) {
  ExpectE2eLabel("a delaying proxy listening on loopback");
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("delaying proxy: no pipe");
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(0);
  socklen_t size = sizeof address;
  if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 1) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    for (const int fd : {listenFd_, stopPipe_[0], stopPipe_[1]}) {
      if (fd >= 0) close(fd);
    }
    throw std::runtime_error("delaying proxy cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept(); });
}

DelayingProxy::~DelayingProxy() {
  const char stop = 1;
  if (write(stopPipe_[1], &stop, 1) != 1) {
    // Only a full pipe fails, and a full pipe is readable already.
  }
  acceptor_.join();
  // A relay blocked sending to a peer that reads nothing wakes as well.
  for (const int fd : {clientFd_, targetFd_}) {
    if (fd >= 0) shutdown(fd, SHUT_RDWR);
  }
  if (toTarget_.joinable()) toTarget_.join();
  if (toClient_.joinable()) toClient_.join();
  for (const int fd : {clientFd_, targetFd_, listenFd_, stopPipe_[0], stopPipe_[1]}) {
    if (fd >= 0) close(fd);
  }
}

void DelayingProxy::accept() {
  pollfd waits[2] = {{stopPipe_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
  if (poll(waits, 2, -1) <= 0 || waits[0].revents != 0) return;
  const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  const int target = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = loopback(targetPort_);
  if (target < 0 || connect(target, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(client);
    if (target >= 0) close(target);
    return;
  }
  noDelay(client);
  noDelay(target);
  clientFd_ = client;
  targetFd_ = target;
  toTarget_ = std::thread([this] { relay(clientFd_, targetFd_); });
  toClient_ = std::thread([this] { relay(targetFd_, clientFd_); });
}

void DelayingProxy::relay(int from, int to) {
  struct Piece {
    Clock::time_point due;
    std::vector<std::uint8_t> bytes;
  };
  std::deque<Piece> held;
  bool open = true;
  std::vector<std::uint8_t> buffer(1 << 16);
  for (;;) {
    if (!open && held.empty()) {
      // Everything sent before the close has gone on: pass the close on too.
      shutdown(to, SHUT_WR);
      return;
    }
    int waitMs = -1;
    if (!held.empty()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(held.front().due - Clock::now());
      waitMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    pollfd waits[2] = {{stopPipe_[0], POLLIN, 0}, {from, static_cast<short>(open ? POLLIN : 0), 0}};
    if (poll(waits, 2, waitMs) < 0) return;
    if (waits[0].revents != 0) return;
    if (open && waits[1].revents != 0) {
      const ssize_t n = recv(from, buffer.data(), buffer.size(), 0);
      if (n <= 0) {
        open = false;
      } else {
        held.push_back({Clock::now() + oneWay_, {buffer.begin(), buffer.begin() + n}});
      }
    }
    while (!held.empty() && held.front().due <= Clock::now()) {
      if (!sendAll(to, held.front().bytes)) return;
      held.pop_front();
    }
  }
}

}  // namespace test_support
