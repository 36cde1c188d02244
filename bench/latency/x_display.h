// One XCB connection to an X display, with the few requests the latency probe
// makes: find the window a viewer shows its picture in, read a small area of
// the screen, fill a rectangle, and press a key through XTEST.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench::latency {

struct WindowArea {
  xcb_window_t window = XCB_NONE;
  int x = 0;  // root coordinates of the window's top-left pixel
  int y = 0;
  int width = 0;
  int height = 0;
};

class XDisplay {
 public:
  // Connects to `name` (":1"); throws std::runtime_error when it cannot.
  explicit XDisplay(const std::string& name);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  xcb_connection_t* connection() const { return m_connection; }
  xcb_screen_t* screen() const { return m_screen; }
  int width() const { return m_screen->width_in_pixels; }
  int height() const { return m_screen->height_in_pixels; }

  // The largest mapped child of the root window: on a display with no window
  // manager and one program, that program's main window.
  WindowArea largestWindow() const;
  // The pixels of an area of the screen, in root coordinates, as the server
  // stores them.
  std::vector<std::uint8_t> readArea(int x, int y, int width, int height) const;
  // Fills a rectangle of `window` with a 24-bit colour and sends it at once.
  void fill(xcb_window_t window, int x, int y, int width, int height, std::uint32_t rgb);
  // Gives `window` the keyboard focus and the pointer, as a person's click
  // would before typing.
  void focus(const WindowArea& area);
  // The display's key for a keysym; throws when it has none.
  xcb_keycode_t keycodeOf(std::uint32_t keysym) const;
  // Presses and releases the key through XTEST, and sends both at once.
  void tapKey(xcb_keycode_t code);
  // Returns once the server has handled every request sent before.
  void sync() const;

 private:
  xcb_connection_t* m_connection = nullptr;
  xcb_screen_t* m_screen = nullptr;
  xcb_gcontext_t m_gc = XCB_NONE;
};

}  // namespace bench::latency
