#include "x_desktop.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace app_test {
namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<xcb_window_t> Children(xcb_connection_t* connection, xcb_window_t window) {
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

}  // namespace

XDesktop::XDesktop(const std::string& display) {
  m_connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(m_connection) != 0) return;
  m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XDesktop::~XDesktop() { xcb_disconnect(m_connection); }

std::string XDesktop::title(xcb_window_t window) {
  for (const xcb_atom_t property : {Atom(m_connection, "_NET_WM_NAME"), xcb_atom_t{XCB_ATOM_WM_NAME}}) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) == 0) continue;
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return {text, text + xcb_get_property_value_length(reply.get())};
  }
  return {};
}

std::string XDesktop::instance(xcb_window_t window) {
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      m_connection, xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
  if (!reply) return {};
  // The instance name, then the class name, each ended by a NUL.
  const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const std::string value(text, text + xcb_get_property_value_length(reply.get()));
  return value.substr(0, value.find('\0'));
}

std::optional<XWindowPlace> XDesktop::findWindow(std::string_view wanted) {
  return find([&](xcb_window_t window) { return title(window) == wanted; });
}

std::optional<XWindowPlace> XDesktop::findWindowOfClass(std::string_view wanted) {
  return find([&](xcb_window_t window) { return instance(window) == wanted; });
}

std::optional<XWindowPlace> XDesktop::find(const std::function<bool(xcb_window_t)>& wanted) {
  if (!connected()) return std::nullopt;
  for (const xcb_window_t top : Children(m_connection, m_root)) {
    std::vector<xcb_window_t> candidates = Children(m_connection, top);
    candidates.insert(candidates.begin(), top);
    for (const xcb_window_t window : candidates) {
      if (!wanted(window)) continue;
      Reply<xcb_get_window_attributes_reply_t> attributes(
          xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
      Reply<xcb_get_geometry_reply_t> geometry(
          xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
      Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
          m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
      if (!attributes || !geometry || !origin) return std::nullopt;
      return XWindowPlace{attributes->map_state == XCB_MAP_STATE_VIEWABLE, origin->dst_x, origin->dst_y,
                          geometry->width, geometry->height};
    }
  }
  return std::nullopt;
}

std::string XDesktop::focusedTitle() {
  if (!connected()) return {};
  Reply<xcb_get_input_focus_reply_t> focus(
      xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
  if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return {};
  return title(focus->focus);
}

lumivue::client::RgbaImage XDesktop::picture(int x, int y, int width, int height) {
  lumivue::client::RgbaImage image;
  if (!connected()) return image;
  Reply<xcb_get_image_reply_t> reply(
      xcb_get_image_reply(m_connection,
                          xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<std::int16_t>(x),
                                        static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                                        static_cast<std::uint16_t>(height), ~0u),
                          nullptr));
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!reply || reply->depth != 24 || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) != count * 4) {
    return image;
  }
  // A depth-24 display keeps each pixel as 0x00RRGGBB in a little-endian word.
  const std::uint8_t* data = xcb_get_image_data(reply.get());
  image.width = width;
  image.height = height;
  image.pixels.resize(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    image.pixels[i * 4] = data[i * 4 + 2];
    image.pixels[i * 4 + 1] = data[i * 4 + 1];
    image.pixels[i * 4 + 2] = data[i * 4];
    image.pixels[i * 4 + 3] = 0xFF;
  }
  return image;
}

}  // namespace app_test
