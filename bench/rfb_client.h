// The least of an RFB (VNC) viewer needed to time a VNC server against ours:
// protocol 3.8, no security, a shared session, 32-bit true-colour pixels
// (0x00RRGGBB words) and raw rectangles only. It mirrors the server's screen
// from the updates it reads. Every wait is bounded; any step the server does
// not take as expected ends with a one-line reason.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class RfbClient {
 public:
  RfbClient() = default;
  ~RfbClient();
  RfbClient(const RfbClient&) = delete;
  RfbClient& operator=(const RfbClient&) = delete;

  // Connects to 127.0.0.1:port and completes the handshake; false, with
  // `error` set, when the server takes it otherwise.
  bool open(std::uint16_t port, std::string& error);

  int width() const { return m_width; }
  int height() const { return m_height; }

  // Asks for the whole screen, all of it (incremental false) or what changed.
  bool requestUpdate(bool incremental, std::string& error);
  // Reads server messages until one framebuffer update has come whole, and
  // lays its rectangles into the mirror.
  bool readUpdate(std::string& error);

  // Every pixel of the area has `value` in the mirror.
  bool areaIs(int x, int y, int width, int height, std::uint32_t value) const;
  // Bytes of pixels the updates carried so far.
  std::uint64_t pixelBytes() const { return m_pixelBytes; }

 private:
  bool readExact(void* to, std::size_t count, std::string& error);
  bool skip(std::size_t count, std::string& error);
  bool writeAll(const void* from, std::size_t count, std::string& error);
  bool readRectangle(std::string& error);

  int m_fd = -1;
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint32_t> m_mirror;
  std::vector<std::uint8_t> m_row;
  std::uint64_t m_pixelBytes = 0;
};

}  // namespace bench
