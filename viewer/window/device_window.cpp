#include "viewer/window/device_window.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace lumivue::viewer {

namespace {

// A window manager puts a program's window in a frame, some with a wrapper
// between the two.
constexpr int kFrameDepth = 3;
// WM_CLASS is two short names; longer values are cut, not refused.
constexpr std::uint32_t kWmClassWords = 64;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// WM_CLASS holds the instance name and the class name, each ended by a NUL.
bool namesDevice(std::string_view value) {
  while (!value.empty()) {
    const std::size_t end = std::min(value.find('\0'), value.size());
    if (value.substr(0, end) == kDeviceWindowClass) return true;
    value.remove_prefix(std::min(end + 1, value.size()));
  }
  return false;
}

std::vector<xcb_window_t> childrenOf(xcb_connection_t* x, xcb_window_t window) {
  const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr));
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

bool holdsDevice(xcb_connection_t* x, xcb_window_t window, int depth) {
  const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
      x, xcb_get_property(x, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kWmClassWords), nullptr));
  if (property) {
    const std::string_view value(static_cast<const char*>(xcb_get_property_value(property.get())),
                                 static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
    if (namesDevice(value)) return true;
  }
  if (depth == kFrameDepth) return false;
  const auto children = childrenOf(x, window);
  return std::any_of(children.begin(), children.end(),
                     [&](xcb_window_t child) { return holdsDevice(x, child, depth + 1); });
}

bool shown(xcb_connection_t* x, xcb_window_t window) {
  const Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr));
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

std::optional<DesktopArea> findDeviceWindow(const std::string& display) {
  const std::unique_ptr<xcb_connection_t, Disconnect> x(
      xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr));
  if (xcb_connection_has_error(x.get()) != 0) return std::nullopt;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
  // Stacking order, bottom first: the topmost match is looked at first.
  const auto topLevel = childrenOf(x.get(), root);
  for (auto window = topLevel.rbegin(); window != topLevel.rend(); ++window) {
    if (!shown(x.get(), *window) || !holdsDevice(x.get(), *window, 0)) continue;
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), *window), nullptr));
    if (!geometry) continue;
    const int border = 2 * geometry->border_width;
    return DesktopArea{geometry->x, geometry->y, geometry->width + border, geometry->height + border};
  }
  return std::nullopt;
}

std::optional<Offset> besideDevice(const DesktopArea& device, Extent size, const DesktopArea& usable) {
  const int top = std::clamp(device.y, usable.y, std::max(usable.y, usable.y + usable.height - size.height));
  const int right = device.x + device.width;
  if (right + size.width <= usable.x + usable.width) return Offset{right, top};
  if (device.x - size.width >= usable.x) return Offset{device.x - size.width, top};
  return std::nullopt;
}

}  // namespace lumivue::viewer
