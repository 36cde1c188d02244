#include "viewer/fake_device.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "support/e2e_label.h"

namespace lumivue::client::testing {

namespace {

// Long enough for any honest step of a test, short enough to end a broken one.
constexpr int kStepLimitMs = 5000;
// How long, and how often, to try to reach a viewer that does not listen yet:
// long enough for a viewer program to start.
constexpr int kConnectOutLimitMs = 20000;
constexpr int kRetryMs = 20;

bool readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, kStepLimitMs) > 0;
}

}  // namespace

std::vector<std::uint8_t> le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::optional<std::vector<std::uint8_t>> FakeDevice::Peer::receive(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  std::size_t got = 0;
  while (got < n) {
    if (!readable(fd_)) return std::nullopt;
    const ssize_t r = recv(fd_, bytes.data() + got, n - got, 0);
    if (r <= 0) return std::nullopt;
    got += static_cast<std::size_t>(r);
  }
  const std::lock_guard lock(device_.mutex_);
  device_.received_.insert(device_.received_.end(), bytes.begin(), bytes.end());
  return bytes;
}

void FakeDevice::Peer::send(std::span<const std::uint8_t> bytes, std::size_t piece) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const std::size_t size = std::min(piece, bytes.size() - sent);
    const ssize_t r = ::send(fd_, bytes.data() + sent, size, MSG_NOSIGNAL);
    if (r <= 0) return;
    sent += static_cast<std::size_t>(r);
  }
}

void FakeDevice::Peer::holdUntilClosed() {
  std::uint8_t byte = 0;
  while (readable(fd_) && recv(fd_, &byte, 1, 0) > 0) {
  }
}

FakeDevice::FakeDevice(Script script) : script_(std::move(script)) {
  test_support::ExpectE2eLabel("a fake device listening on loopback");
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 1) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (listenFd_ >= 0) close(listenFd_);
    throw std::runtime_error("fake device cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { run(); });
}

FakeDevice::FakeDevice(Script script, ConnectOut target) : script_(std::move(script)), port_(target.viewerPort) {
  test_support::ExpectE2eLabel("a fake device connecting to a listening viewer");
  thread_ = std::thread([this] { connectOut(); });
}

FakeDevice::~FakeDevice() {
  join();
  if (listenFd_ >= 0) close(listenFd_);
}

void FakeDevice::join() {
  if (thread_.joinable()) thread_.join();
}

std::vector<std::uint8_t> FakeDevice::received() {
  const std::lock_guard lock(mutex_);
  return received_;
}

void FakeDevice::run() {
  if (!readable(listenFd_)) return;
  const int fd = accept(listenFd_, nullptr, nullptr);
  if (fd >= 0) play(fd);
}

void FakeDevice::connectOut() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port_);
  for (int attempt = 0; attempt < kConnectOutLimitMs / kRetryMs; ++attempt) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return play(fd);
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
  }
}

void FakeDevice::play(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  Peer peer(*this, fd);
  script_(peer);
  close(fd);
}

}  // namespace lumivue::client::testing
