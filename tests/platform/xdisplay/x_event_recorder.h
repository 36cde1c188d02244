// A window of a test's own on its X display: mapped, given the keyboard
// focus, and recording the key presses and button events it gets, as a
// program on that desktop would see them.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <string>
#include <vector>

namespace xdisplay_test {

class XEventRecorder {
 public:
  struct Button {
    bool press = false;
    int button = 0;
    int x = 0;  // in the window
    int y = 0;
    friend bool operator==(const Button&, const Button&) = default;
  };

  XEventRecorder(const std::string& display, int x, int y, int width, int height);
  ~XEventRecorder();
  XEventRecorder(const XEventRecorder&) = delete;
  XEventRecorder& operator=(const XEventRecorder&) = delete;

  bool ready() const { return m_window != 0; }
  // Takes in the events that arrived so far, without waiting.
  void collect();
  const std::vector<Button>& buttons() const { return m_buttons; }
  // The keysym of each key press, read at its shift level with the mapping
  // of the moment (a mapping change arrives before the presses that use it).
  const std::vector<std::uint32_t>& pressedKeysyms() const { return m_keysyms; }

 private:
  xcb_connection_t* m_connection = nullptr;
  xcb_key_symbols_t* m_symbols = nullptr;
  xcb_window_t m_window = 0;
  std::vector<Button> m_buttons;
  std::vector<std::uint32_t> m_keysyms;
};

}  // namespace xdisplay_test
