#include "wire_viewer.h"

#include <thread>

#include "viewer/protocol/frame_decoder.h"
#include "viewer/protocol/frame_request.h"
#include "viewer/protocol/input_event.h"

namespace app_test {
namespace {

namespace client = lumivue::client;
constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr std::uint8_t kShift = 0x10;

std::uint16_t Absolute(int pixel, int size) { return static_cast<std::uint16_t>((pixel * 65536 + size / 2) / size); }

}  // namespace

WireViewer WireViewer::Connect(std::uint16_t port) {
  client::HostPort target;
  target.host = "127.0.0.1";
  target.port = port;
  return WireViewer(client::Connection::open(target));
}

Picture WireViewer::Frame() {
  client::FrameRequest request;
  request.nBitCount = 16;
  return client::decodeFrame(m_connection.requestFrame(request));
}

Picture WireViewer::Settled() {
  Picture last = Frame();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Picture next = Frame();
    if (SamePicture(next, last)) return next;
    last = std::move(next);
  }
  return last;
}

Picture WireViewer::SettledDialog() {
  // Settled() itself paces the frames it asks for.
  Picture picture = Settled();
  for (int i = 0; i < 100 && !ShowsADialog(picture); ++i) picture = Settled();
  return picture;
}

void WireViewer::Send(std::uint32_t message, std::uint32_t wParam, std::uint16_t x, std::uint16_t y) {
  client::InputEvent event;
  event.uMsg = message;
  event.wParam = wParam;
  event.x = x;
  event.y = y;
  m_connection.sendInput(event);
}

void WireViewer::Tap(POINT p) { Send(client::INPUT_TAP, 0, Absolute(p.x, kWidth), Absolute(p.y, kHeight)); }

void WireViewer::Key(std::uint8_t vk, bool shifted) {
  if (shifted) Send(client::WM_KEYDOWN, kShift);
  Send(client::WM_KEYDOWN, vk);
  Send(client::WM_KEYUP, vk);
  if (shifted) Send(client::WM_KEYUP, kShift);
}

void WireViewer::TypeKeys(std::string_view text) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') {
      Key(static_cast<std::uint8_t>(c - 'a' + 'A'));
    } else if (c >= 'A' && c <= 'Z') {
      Key(static_cast<std::uint8_t>(c), true);
    } else if (c >= '0' && c <= '9') {
      Key(static_cast<std::uint8_t>(c));
    } else if (c == '.') {
      Key(0xBE);
    } else if (c == ':') {
      Key(0xBA, true);
    } else if (c == ' ') {
      Key(0x20);
    }
  }
}

void WireViewer::TypeCharacter(char16_t character) {
  // Two bytes of the device's code page: the first in bits 8-15.
  const auto c = static_cast<std::uint32_t>(character);
  std::uint32_t bytes = c;
  if (c >= 0x80) bytes = ((0xC0u | (c >> 6)) << 8) | (0x80u | (c & 0x3F));
  Send(client::WM_IME_CHAR, bytes);
}

bool SamePicture(const Picture& a, const Picture& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

bool ShowsADialog(const Picture& picture) {
  const std::uint8_t* bar = picture.at(2, 2);
  const std::uint8_t* margin = picture.at(236, 45);  // right of every control
  const bool darkBlue = bar[2] > 0x60 && bar[0] < 0x40 && bar[1] < 0x60;
  const bool white = margin[0] == 0xFF && margin[1] == 0xFF && margin[2] == 0xFF;
  return darkBlue && white;
}

}  // namespace app_test
