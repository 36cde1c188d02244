// A client of a test's X display that puts windows on it as other programs
// (and a window manager's frames) would, and finds the windows it shows.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/host/window_placement.h"

namespace device {

class XTestDesktop {
 public:
  // Check connected() before use.
  explicit XTestDesktop(const std::string& display);
  ~XTestDesktop();
  XTestDesktop(const XTestDesktop&) = delete;
  XTestDesktop& operator=(const XTestDesktop&) = delete;

  bool connected() const { return m_root != 0; }
  xcb_window_t root() const { return m_root; }

  struct NewWindow {
    xcb_window_t parent = 0;  // 0: the root
    DesktopRect place;        // in the parent, border not included
    int border = 0;
    std::string_view wmClass{};  // the instance and class name both; empty: none
    bool mapped = true;
  };
  xcb_window_t create(const NewWindow& window);

  // The place, in root pixels and border included, of the shown top-level
  // window whose WM_NAME is `title`.
  std::optional<DesktopRect> shownWindowTitled(std::string_view title);

  // Returns once the display has carried out everything sent before.
  void sync();

 private:
  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_root = 0;
};

}  // namespace device
