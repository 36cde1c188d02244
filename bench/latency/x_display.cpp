#include "x_display.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace bench::latency {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> own(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

}  // namespace

XDisplay::XDisplay(const std::string& name) {
  m_connection = xcb_connect(name.c_str(), nullptr);
  if (xcb_connection_has_error(m_connection)) {
    xcb_disconnect(m_connection);
    throw std::runtime_error("cannot connect to the X display " + name);
  }
  m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
  m_gc = xcb_generate_id(m_connection);
  xcb_create_gc(m_connection, m_gc, m_screen->root, 0, nullptr);
}

XDisplay::~XDisplay() {
  xcb_free_gc(m_connection, m_gc);
  xcb_disconnect(m_connection);
}

WindowArea XDisplay::largestWindow() const {
  WindowArea best;
  auto tree = own(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_screen->root), nullptr));
  if (!tree) return best;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  for (int i = 0; i < count; ++i) {
    auto attributes = own(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    auto geometry = own(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr));
    if (!geometry) continue;
    if (geometry->width * geometry->height > best.width * best.height) {
      best = {children[i], geometry->x + geometry->border_width, geometry->y + geometry->border_width, geometry->width,
              geometry->height};
    }
  }
  return best;
}

std::vector<std::uint8_t> XDisplay::readArea(int x, int y, int width, int height) const {
  auto image =
      own(xcb_get_image_reply(m_connection,
                              xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root,
                                            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                            static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u),
                              nullptr));
  if (!image) throw std::runtime_error("the X server refused to read an area of the screen");
  const std::uint8_t* data = xcb_get_image_data(image.get());
  return {data, data + xcb_get_image_data_length(image.get())};
}

void XDisplay::fill(xcb_window_t window, int x, int y, int width, int height, std::uint32_t rgb) {
  xcb_change_gc(m_connection, m_gc, XCB_GC_FOREGROUND, &rgb);
  const xcb_rectangle_t rectangle{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                  static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
  xcb_poly_fill_rectangle(m_connection, window, m_gc, 1, &rectangle);
  xcb_flush(m_connection);
}

void XDisplay::focus(const WindowArea& area) {
  xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_screen->root,
                      static_cast<std::int16_t>(area.x + area.width / 2),
                      static_cast<std::int16_t>(area.y + area.height / 2), 0);
  xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, area.window, XCB_CURRENT_TIME);
  sync();
}

xcb_keycode_t XDisplay::keycodeOf(std::uint32_t keysym) const {
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
  const auto codes = own(xcb_key_symbols_get_keycode(symbols, keysym));
  xcb_key_symbols_free(symbols);
  if (!codes || *codes == XCB_NO_SYMBOL) throw std::runtime_error("the X display has no key for the keysym");
  return *codes;
}

void XDisplay::tapKey(xcb_keycode_t code) {
  xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(m_connection);
}

void XDisplay::sync() const {
  std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

}  // namespace bench::latency
