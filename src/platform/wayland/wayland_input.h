// Keys, the pointer and typed characters sent to a Wayland compositor through
// a virtual keyboard and a virtual pointer, as if from its own: what the
// viewer does when a compositor's output is served. Calls may come from any
// thread, one at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace device {

class WaylandInput {
 public:
  // Connects to the compositor at `socket` (empty: $WAYLAND_DISPLAY; a name
  // without a slash is in $XDG_RUNTIME_DIR). Null, with `error` set to a
  // one-line reason, when there is none, it does not answer in time, or it
  // lacks the virtual pointer and keyboard (or a seat, or an output).
  static std::unique_ptr<WaylandInput> open(std::string_view socket, std::string& error);
  ~WaylandInput();

  // The key a virtual-key code names goes down or up, under the modifiers
  // the keys held so far put down (the viewer sends its shift key as a key of
  // its own). Codes naming no key are dropped, and so is a press of a key
  // already down: the compositor's clients repeat held keys themselves.
  void key(std::uint8_t virtualKey, bool down);
  // The pointer goes to an absolute position, 0..65535 across the output in
  // each direction, or moves by pixels.
  void pointerTo(std::int32_t x, std::int32_t y);
  void pointerBy(std::int32_t dx, std::int32_t dy);
  void leftButton(bool down);
  // Types `character`: its key, with what its level needs and no other
  // modifier; one the keymap lacks is first bound to a spare key. False when
  // it cannot be typed (a control character, no keymap to bind it in).
  bool type(char16_t character);
  // Returns once the compositor has taken everything sent before; false when
  // `timeout` passed first or the connection is gone.
  bool sync(std::chrono::milliseconds timeout);
  // Connects to the compositor at the same socket again and works it from
  // now on (one that went away and came back), with no key held; false,
  // with `error` set as open() sets it, when it cannot. Until then what is
  // sent to a compositor that went away is dropped.
  bool reconnect(std::string& error);

 private:
  struct Connection;
  explicit WaylandInput(std::unique_ptr<Connection> connection);
  static std::unique_ptr<Connection> connect(std::string_view socket, std::string& error);

  const std::string m_name;
  std::mutex m_mutex;  // one call at a time
  std::unique_ptr<Connection> m_connection;
};

}  // namespace device
