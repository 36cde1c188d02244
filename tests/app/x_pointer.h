// A test's own mouse on an X display, through XTEST: the button events a
// person's clicks make, for whatever window lies under them.
#pragma once

#include <xcb/xcb.h>

#include <string>

namespace app_test {

class XPointer {
 public:
  // Check ready() before clicking.
  explicit XPointer(const std::string& display);
  ~XPointer();
  XPointer(const XPointer&) = delete;
  XPointer& operator=(const XPointer&) = delete;

  bool ready() const { return m_root != 0; }
  // Moves to x, y on the root window and presses and releases the left
  // button `count` times. The events go in one batch, so no load on this
  // machine can stretch a double click into two single ones; returns once
  // the server has made them.
  void Click(int x, int y, int count = 1);

 private:
  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_root = 0;
};

}  // namespace app_test
