#include "platform/xdisplay/x_painter.h"

#include <bit>
#include <cstdlib>

namespace xdisplay_test {
namespace {

const xcb_visualtype_t* RootVisual(const xcb_screen_t& screen) {
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == screen.root_visual) return visuals.data;
    }
  }
  return nullptr;
}

// An 8-bit component placed in a mask, keeping its top bits.
std::uint32_t Place(std::uint8_t component, std::uint32_t mask) {
  const int width = std::popcount(mask);
  const std::uint32_t value = width >= 8 ? std::uint32_t{component} << (width - 8) : component >> (8 - width);
  return (value << std::countr_zero(mask)) & mask;
}

}  // namespace

XPainter::XPainter(const std::string& display) {
  m_connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(m_connection) != 0) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
  const xcb_visualtype_t* visual = RootVisual(*screen);
  if (visual == nullptr) return;
  m_masks[0] = visual->red_mask;
  m_masks[1] = visual->green_mask;
  m_masks[2] = visual->blue_mask;
  m_gc = xcb_generate_id(m_connection);
  xcb_create_gc(m_connection, m_gc, screen->root, 0, nullptr);
  m_root = screen->root;
}

XPainter::~XPainter() { xcb_disconnect(m_connection); }

std::uint32_t XPainter::pixelOf(device::Rgb color) const {
  return Place(color.red, m_masks[0]) | Place(color.green, m_masks[1]) | Place(color.blue, m_masks[2]);
}

void XPainter::fill(int x, int y, int width, int height, device::Rgb color) {
  const std::uint32_t foreground = pixelOf(color);
  xcb_change_gc(m_connection, m_gc, XCB_GC_FOREGROUND, &foreground);
  const xcb_rectangle_t rectangle{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                  static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
  xcb_poly_fill_rectangle(m_connection, m_root, m_gc, 1, &rectangle);
}

void XPainter::sync() {
  std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

}  // namespace xdisplay_test
