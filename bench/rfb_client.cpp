#include "rfb_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// How long one message may take to arrive; only a fault waits this long.
constexpr std::chrono::seconds kReadBound{10};

constexpr std::uint8_t kSecurityNone = 1;
constexpr std::uint8_t kSetPixelFormat = 0;
constexpr std::uint8_t kSetEncodings = 2;
constexpr std::uint8_t kFramebufferUpdateRequest = 3;
constexpr std::uint8_t kFramebufferUpdate = 0;
constexpr std::uint8_t kSetColourMapEntries = 1;
constexpr std::uint8_t kBell = 2;
constexpr std::uint8_t kServerCutText = 3;
constexpr std::int32_t kRawEncoding = 0;

std::uint16_t Be16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]); }

std::uint32_t Be32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

void PutBe16(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value >> 8);
  bytes[1] = static_cast<std::uint8_t>(value);
}

}  // namespace

RfbClient::~RfbClient() {
  if (m_fd >= 0) ::close(m_fd);
}

bool RfbClient::readExact(void* to, std::size_t count, std::string& error) {
  auto* bytes = static_cast<std::uint8_t*>(to);
  const Clock::time_point deadline = Clock::now() + kReadBound;
  while (count > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd waiting{m_fd, POLLIN, 0};
    if (left <= 0 || ::poll(&waiting, 1, static_cast<int>(left)) == 0) {
      error = "the VNC server sent nothing for " + std::to_string(kReadBound.count()) + " s";
      return false;
    }
    const ssize_t got = ::recv(m_fd, bytes, count, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = "the VNC server closed the connection";
      return false;
    }
    bytes += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

bool RfbClient::skip(std::size_t count, std::string& error) {
  std::uint8_t chunk[4096];
  while (count > 0) {
    const std::size_t piece = std::min(count, sizeof chunk);
    if (!readExact(chunk, piece, error)) return false;
    count -= piece;
  }
  return true;
}

bool RfbClient::writeAll(const void* from, std::size_t count, std::string& error) {
  const auto* bytes = static_cast<const std::uint8_t*>(from);
  while (count > 0) {
    const ssize_t sent = ::send(m_fd, bytes, count, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) {
      error = "cannot write to the VNC server";
      return false;
    }
    bytes += sent;
    count -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool RfbClient::open(std::uint16_t port, std::string& error) {
  m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = "cannot connect to the VNC server";
    return false;
  }
  // Requests are small and each one is waited for.
  const int one = 1;
  ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

  char version[12];
  if (!readExact(version, sizeof version, error)) return false;
  if (std::memcmp(version, "RFB 003.", 8) != 0) {
    error = "the VNC server did not greet with an RFB version";
    return false;
  }
  if (!writeAll("RFB 003.008\n", 12, error)) return false;

  std::uint8_t typeCount = 0;
  if (!readExact(&typeCount, 1, error)) return false;
  if (typeCount == 0) {
    error = "the VNC server refused the connection";
    return false;
  }
  std::vector<std::uint8_t> types(typeCount);
  if (!readExact(types.data(), types.size(), error)) return false;
  if (std::find(types.begin(), types.end(), kSecurityNone) == types.end()) {
    error = "the VNC server does not offer security type None";
    return false;
  }
  if (!writeAll(&kSecurityNone, 1, error)) return false;
  std::uint8_t result[4];
  if (!readExact(result, sizeof result, error)) return false;
  if (Be32(result) != 0) {
    error = "the VNC server failed the security handshake";
    return false;
  }

  const std::uint8_t shared = 1;
  if (!writeAll(&shared, 1, error)) return false;
  std::uint8_t serverInit[24];
  if (!readExact(serverInit, sizeof serverInit, error)) return false;
  m_width = Be16(serverInit);
  m_height = Be16(serverInit + 2);
  if (m_width <= 0 || m_height <= 0 || !skip(Be32(serverInit + 20), error)) {
    if (error.empty()) error = "the VNC server named an empty screen";
    return false;
  }
  m_mirror.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0);

  // 32 bits per pixel, depth 24, little-endian true colour, 8 bits a component.
  std::uint8_t format[20] = {kSetPixelFormat, 0, 0, 0, 32, 24, 0, 1};
  PutBe16(format + 8, 255);
  PutBe16(format + 10, 255);
  PutBe16(format + 12, 255);
  format[14] = 16;
  format[15] = 8;
  format[16] = 0;
  const std::uint8_t encodings[8] = {kSetEncodings, 0, 0, 1, 0, 0, 0, kRawEncoding};
  return writeAll(format, sizeof format, error) && writeAll(encodings, sizeof encodings, error);
}

bool RfbClient::requestUpdate(bool incremental, std::string& error) {
  std::uint8_t request[10] = {kFramebufferUpdateRequest, static_cast<std::uint8_t>(incremental ? 1 : 0)};
  PutBe16(request + 6, static_cast<std::uint16_t>(m_width));
  PutBe16(request + 8, static_cast<std::uint16_t>(m_height));
  return writeAll(request, sizeof request, error);
}

bool RfbClient::readRectangle(std::string& error) {
  std::uint8_t header[12];
  if (!readExact(header, sizeof header, error)) return false;
  const int x = Be16(header);
  const int y = Be16(header + 2);
  const int width = Be16(header + 4);
  const int height = Be16(header + 6);
  if (static_cast<std::int32_t>(Be32(header + 8)) != kRawEncoding) {
    error = "the VNC server sent a rectangle not in raw encoding";
    return false;
  }
  if (x + width > m_width || y + height > m_height) {
    error = "the VNC server sent a rectangle outside the screen";
    return false;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  m_row.resize(rowBytes);
  for (int row = 0; row < height; ++row) {
    if (!readExact(m_row.data(), rowBytes, error)) return false;
    std::memcpy(&m_mirror[static_cast<std::size_t>(y + row) * static_cast<std::size_t>(m_width) + x], m_row.data(),
                rowBytes);
  }
  m_pixelBytes += rowBytes * static_cast<std::size_t>(height);
  return true;
}

bool RfbClient::readUpdate(std::string& error) {
  for (;;) {
    std::uint8_t type = 0;
    if (!readExact(&type, 1, error)) return false;
    std::uint8_t header[5];
    switch (type) {
      case kFramebufferUpdate: {
        if (!readExact(header, 3, error)) return false;
        const int rectangles = Be16(header + 1);
        for (int rectangle = 0; rectangle < rectangles; ++rectangle) {
          if (!readRectangle(error)) return false;
        }
        return true;
      }
      case kSetColourMapEntries:
        if (!readExact(header, 5, error) || !skip(std::size_t{Be16(header + 3)} * 6, error)) return false;
        break;
      case kBell: break;
      case kServerCutText: {
        std::uint8_t length[4];
        if (!readExact(header, 3, error) || !readExact(length, 4, error) || !skip(Be32(length), error)) return false;
        break;
      }
      default: error = "the VNC server sent message type " + std::to_string(type); return false;
    }
  }
}

bool RfbClient::areaIs(int x, int y, int width, int height, std::uint32_t value) const {
  for (int row = y; row < y + height; ++row) {
    const std::uint32_t* first = &m_mirror[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) + x];
    if (!std::all_of(first, first + width, [value](std::uint32_t pixel) { return (pixel & 0xFFFFFF) == value; })) {
      return false;
    }
  }
  return true;
}

}  // namespace bench
