// A window of a test's own on a Wayland compositor: full screen, and
// recording the pointer's buttons and the keys it gets, read through the
// keymap the compositor hands it, as a program on that desktop would see them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wayland_test {

class WaylandRecorder {
 public:
  struct Button {
    bool press = false;
    std::uint32_t button = 0;  // an evdev code
    int x = 0;                 // the pixel in the window
    int y = 0;
    friend bool operator==(const Button&, const Button&) = default;
  };

  // Connects to the compositor at `socket` (a path, or a name in
  // $XDG_RUNTIME_DIR) and maps the window; ready() says whether it is shown.
  explicit WaylandRecorder(const std::string& socket);
  ~WaylandRecorder();
  WaylandRecorder(const WaylandRecorder&) = delete;
  WaylandRecorder& operator=(const WaylandRecorder&) = delete;

  bool ready() const;
  // Takes in the events that arrived so far, without waiting.
  void collect();
  // Takes in everything the compositor sent before it answers now: all the
  // input it took before then. False when it did not answer in time.
  bool collectAll();
  // The window has the keyboard's focus; the pointer is over it.
  bool focused() const;
  bool pointed() const;
  // The window's size, as the compositor set it.
  int width() const;
  int height() const;

  const std::vector<Button>& buttons() const;
  // The keysym of each key press, under the modifiers of the moment, and
  // the text the presses type (UTF-8).
  const std::vector<std::uint32_t>& pressedKeysyms() const;
  const std::string& text() const;

 private:
  struct Client;
  std::unique_ptr<Client> m_client;
};

}  // namespace wayland_test
