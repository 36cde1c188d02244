// A second client of a test's X display that draws on its root window, as any
// program on that desktop would.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

#include "platform/gfx/screen.h"

namespace xdisplay_test {

class XPainter {
 public:
  // Check connected() before drawing.
  explicit XPainter(const std::string& display);
  ~XPainter();
  XPainter(const XPainter&) = delete;
  XPainter& operator=(const XPainter&) = delete;

  bool connected() const { return m_root != 0; }
  // The display's pixel value for a colour (its root visual's masks), the
  // low bits of each component dropped.
  std::uint32_t pixelOf(device::Rgb color) const;
  void fill(int x, int y, int width, int height, device::Rgb color);
  // Returns once the display has carried out everything sent before.
  void sync();

 private:
  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_root = 0;
  xcb_gcontext_t m_gc = 0;
  std::uint32_t m_masks[3] = {};
};

}  // namespace xdisplay_test
