// A test's own client of an X display, looking at what the served program put
// there: its top-level windows by title, and the pixels on the screen.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/protocol/rgba_image.h"

namespace app_test {

struct XWindowPlace {
  bool viewable = false;  // mapped, and every ancestor too
  int x = 0;              // on the root window
  int y = 0;
  int width = 0;
  int height = 0;
};

class XDesktop {
 public:
  // Check connected() before asking.
  explicit XDesktop(const std::string& display);
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  bool connected() const { return m_root != 0; }
  // The window titled `title` among the root's children (or their children,
  // when a window manager framed it); nothing when there is none.
  std::optional<XWindowPlace> findWindow(std::string_view title);
  // The same, for the window whose WM_CLASS instance name is `instance`
  // (a program's windows whose titles change as it runs).
  std::optional<XWindowPlace> findWindowOfClass(std::string_view instance);
  // The title of the window that has the keyboard focus; empty when none
  // with a title has it.
  std::string focusedTitle();
  // The screen's pixels in that area of a 24-bit display; empty when the
  // display could not give them.
  lumivue::client::RgbaImage picture(int x, int y, int width, int height);

 private:
  std::string title(xcb_window_t window);
  std::string instance(xcb_window_t window);
  std::optional<XWindowPlace> find(const std::function<bool(xcb_window_t)>& wanted);

  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_root = 0;
};

}  // namespace app_test
