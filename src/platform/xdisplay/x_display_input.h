// Keys, the pointer and typed characters sent to an X display through XTEST,
// as if from its own keyboard and mouse: what the viewer does with --display.
// Calls may come from any thread, one at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace device {

class XDisplayInput {
 public:
  // Connects to `displayName` (empty: $DISPLAY). Null, with `error` set to a
  // one-line reason, when there is no such display or it lacks XTEST.
  static std::unique_ptr<XDisplayInput> open(std::string_view displayName, std::string& error);
  ~XDisplayInput();

  // The key a virtual-key code names goes down or up: the display's key for
  // that keysym, left as the display's modifiers make it (the viewer sends
  // its shift key as a key of its own). Codes naming no key are dropped.
  void key(std::uint8_t virtualKey, bool down);
  // The pointer goes to an absolute position, 0..65535 across the root
  // window in each direction, or moves by pixels; it stays on the window.
  void pointerTo(std::int32_t x, std::int32_t y);
  void pointerBy(std::int32_t dx, std::int32_t dy);
  void leftButton(bool down);
  // Types `character`: its key, with shift when the mapping puts it there;
  // one the mapping lacks is first bound to a spare keycode. False when it
  // cannot be typed (a control character, no spare keycode).
  bool type(char16_t character);
  // Returns once the display has taken everything sent before; false when
  // `timeout` passed first or the connection is gone.
  bool sync(std::chrono::milliseconds timeout);
  // Connects to the display of the same name again and works it from now on
  // (a display that went away and came back); false, with `error` set as
  // open() sets it, when it cannot.
  bool reconnect(std::string& error);

 private:
  struct Display;
  explicit XDisplayInput(std::unique_ptr<Display> display);
  static std::unique_ptr<Display> connect(std::string_view displayName, std::string& error);

  const std::string m_name;
  std::mutex m_mutex;  // one call at a time
  std::unique_ptr<Display> m_display;
};

}  // namespace device
