#include "platform/host/x_test_desktop.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace device {
namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

}  // namespace

XTestDesktop::XTestDesktop(const std::string& display) {
  m_connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(m_connection) != 0) return;
  m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XTestDesktop::~XTestDesktop() { xcb_disconnect(m_connection); }

xcb_window_t XTestDesktop::create(const NewWindow& window) {
  const xcb_window_t id = xcb_generate_id(m_connection);
  xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, window.parent != 0 ? window.parent : m_root,
                    static_cast<std::int16_t>(window.place.x), static_cast<std::int16_t>(window.place.y),
                    static_cast<std::uint16_t>(window.place.width), static_cast<std::uint16_t>(window.place.height),
                    static_cast<std::uint16_t>(window.border), XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                    nullptr);
  if (!window.wmClass.empty()) {
    std::string value(window.wmClass);
    value.push_back('\0');
    value += window.wmClass;
    value.push_back('\0');
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(value.size()), value.data());
  }
  if (window.mapped) xcb_map_window(m_connection, id);
  sync();
  return id;
}

std::optional<DesktopRect> XTestDesktop::shownWindowTitled(std::string_view title) {
  const Reply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
  if (!tree) return std::nullopt;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const std::vector<xcb_window_t> windows(children, children + xcb_query_tree_children_length(tree.get()));
  for (xcb_window_t window : windows) {
    const Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    if (!name) continue;
    const std::string_view value(static_cast<const char*>(xcb_get_property_value(name.get())),
                                 static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
    if (value != title) continue;
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry) continue;
    const int border = 2 * geometry->border_width;
    return DesktopRect{geometry->x, geometry->y, geometry->width + border, geometry->height + border};
  }
  return std::nullopt;
}

void XTestDesktop::sync() {
  std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

}  // namespace device
