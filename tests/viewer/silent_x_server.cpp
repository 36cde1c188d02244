#include "viewer/silent_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/e2e_label.h"

namespace lumivue::client::testing {
namespace {

// Far beyond any wait the code under test makes; it only ends a test that
// went wrong.
constexpr int kIdleMs = 60'000;
constexpr int kFirstDisplay = 4000;
constexpr int kDisplaysTried = 100;

// Reads exactly `size` bytes unless the peer leaves, the wake-up pipe turns
// readable or nothing comes for long.
bool readFully(int fd, int wake, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    std::array<pollfd, 2> waits{{{fd, POLLIN, 0}, {wake, POLLIN, 0}}};
    if (::poll(waits.data(), waits.size(), kIdleMs) <= 0 || waits[1].revents != 0) return false;
    const ssize_t n = ::read(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t padded(std::size_t length) { return (length + 3) / 4 * 4; }

// Numbers in the byte order the client chose.
class Message {
 public:
  Message(std::size_t size, bool mostSignificantFirst) : bytes_(size, 0), msbFirst_(mostSignificantFirst) {}
  std::uint8_t& operator[](std::size_t at) { return bytes_[at]; }
  void put16(std::size_t at, unsigned value) {
    bytes_[at + (msbFirst_ ? 1 : 0)] = static_cast<std::uint8_t>(value);
    bytes_[at + (msbFirst_ ? 0 : 1)] = static_cast<std::uint8_t>(value >> 8);
  }
  void put32(std::size_t at, std::uint32_t value) {
    put16(at + (msbFirst_ ? 2 : 0), value & 0xFFFF);
    put16(at + (msbFirst_ ? 0 : 2), value >> 16);
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  bool msbFirst_;
};

// A successful setup: no vendor string, no pixmap formats, one 640x480
// screen of depth 24 with no depths listed.
std::vector<std::uint8_t> setupReply(bool mostSignificantFirst) {
  constexpr std::size_t kFixed = 8 + 32;
  constexpr std::size_t kScreen = 40;
  Message reply(kFixed + kScreen, mostSignificantFirst);
  reply[0] = 1;  // success
  reply.put16(2, 11);
  reply.put16(6, (kFixed + kScreen - 8) / 4);
  reply.put32(12, 0x00200000);  // resource-id base
  reply.put32(16, 0x001FFFFF);  // resource-id mask
  reply.put16(26, 0xFFFF);      // maximum request length
  reply[28] = 1;                // screens
  reply[32] = 32;               // bitmap scanline unit
  reply[33] = 32;               // bitmap scanline pad
  reply[34] = 8;                // min keycode
  reply[35] = 255;              // max keycode
  const std::size_t screen = kFixed;
  reply.put32(screen, 0x100);  // root window
  reply.put16(screen + 20, 640);
  reply.put16(screen + 22, 480);
  reply.put16(screen + 24, 169);
  reply.put16(screen + 26, 127);
  reply.put16(screen + 28, 1);
  reply.put16(screen + 30, 1);
  reply.put32(screen + 32, 0x21);  // root visual
  reply[screen + 38] = 24;
  return reply.bytes();
}

}  // namespace

SilentXServer::SilentXServer() {
  test_support::ExpectE2eLabel("a listening Unix socket");
  if (::pipe2(wake_, O_CLOEXEC) != 0) return;
  // The name XCB tries first for display :N, in Linux's abstract namespace,
  // so nothing is left on disk. Numbers far above those X servers take
  // (they count up from 0), the first one free.
  for (int number = kFirstDisplay; number < kFirstDisplay + kDisplaysTried && listener_ < 0; ++number) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int nameLength =
        std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "/tmp/.X11-unix/X%d", number);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + nameLength);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 1) == 0) {
      listener_ = fd;
      std::array<char, 16> display{};
      std::snprintf(display.data(), display.size(), ":%d", number);
      display_ = display.data();
    } else {
      ::close(fd);
    }
  }
  if (listener_ >= 0) thread_ = std::thread([this] { serve(); });
}

SilentXServer::~SilentXServer() {
  if (wake_[1] >= 0) {
    const char stop = 0;
    (void)!::write(wake_[1], &stop, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (const int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

void SilentXServer::serve() {
  std::array<pollfd, 2> waits{{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}}};
  if (::poll(waits.data(), waits.size(), kIdleMs) <= 0 || waits[1].revents != 0) return;
  const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  // The client's setup: byte order, protocol version, then the lengths of an
  // authorization name and data, which follow padded.
  std::array<std::uint8_t, 12> setup{};
  if (readFully(client, wake_[0], setup.data(), setup.size())) {
    const bool msbFirst = setup[0] == 'B';
    const auto number = [&](std::size_t at) -> std::size_t {
      return msbFirst ? setup[at] << 8 | setup[at + 1] : setup[at + 1] << 8 | setup[at];
    };
    std::vector<std::uint8_t> authorization(padded(number(6)) + padded(number(8)));
    const std::vector<std::uint8_t> reply = setupReply(msbFirst);
    if (readFully(client, wake_[0], authorization.data(), authorization.size()) &&
        ::write(client, reply.data(), reply.size()) == static_cast<ssize_t>(reply.size())) {
      std::uint8_t request = 0;
      if (readFully(client, wake_[0], &request, 1)) heard_ = true;
      // Silent from here on, the connection held open until the test ends.
      std::uint8_t ignored = 0;
      while (readFully(client, wake_[0], &ignored, 1)) {
      }
    }
  }
  ::close(client);
}

}  // namespace lumivue::client::testing
