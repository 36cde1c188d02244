// The device as a viewer sees it, through the wire only: whole 16-bit
// frames, and taps and keys sent as input events.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "platform/ui/window_types.h"
#include "viewer/protocol/connection.h"
#include "viewer/protocol/rgba_image.h"

namespace app_test {

using Picture = lumivue::client::RgbaImage;

class WireViewer {
 public:
  explicit WireViewer(lumivue::client::Connection connection) : m_connection(std::move(connection)) {}
  // Throws lumivue::client::ClientError when nobody listens.
  static WireViewer Connect(std::uint16_t port);

  lumivue::client::Connection& connection() { return m_connection; }
  Picture Frame();
  // Frames until two in a row are the same (bounded): the screen after the
  // device has handled what it was sent.
  Picture Settled();
  // Settled frames until one shows a dialog (bounded; the last one when none
  // does): a device starts listening before its dialog is first painted.
  Picture SettledDialog();

  void Tap(POINT screenPoint);
  void Key(std::uint8_t virtualKey, bool shifted = false);
  // Printable ASCII on the keyboard's keys.
  void TypeKeys(std::string_view text);
  // One character through the clipboard, as typed on a desktop keyboard
  // that the device has no key for.
  void TypeCharacter(char16_t character);

 private:
  void Send(std::uint32_t message, std::uint32_t wParam, std::uint16_t x = 0, std::uint16_t y = 0);

  lumivue::client::Connection m_connection;
};

bool SamePicture(const Picture& a, const Picture& b);

// A shell dialog shows a dark blue top bar and a white page; the desktop
// shows its gradient there instead.
bool ShowsADialog(const Picture& picture);

}  // namespace app_test
