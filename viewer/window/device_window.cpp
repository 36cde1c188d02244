#include "viewer/window/device_window.h"

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace lumivue::viewer {

namespace {

using Clock = std::chrono::steady_clock;

// SDL has just opened the same display, so it answers at once; the bound
// only keeps a stalled server from holding the viewer's window back for good.
constexpr std::chrono::seconds kAnswerBound{2};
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

// The device's own search for the viewer's windows waits on X the same way,
// but the layers let the viewer and the device share no code, so each keeps
// its own copy of this wait.
class XConnection {
 public:
  explicit XConnection(const std::string& display)
      : m_connection(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr)) {}
  ~XConnection() { xcb_disconnect(m_connection); }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  xcb_connection_t* get() const { return m_connection; }
  // The connection broke, or the display stopped answering in time.
  bool failed() const { return m_late || xcb_connection_has_error(m_connection) != 0; }

  // The reply to the request numbered `sequence`; null when the request
  // failed (a window gone meanwhile, say) or once the display has failed.
  template <typename T>
  Reply<T> await(unsigned int sequence) {
    xcb_flush(m_connection);
    while (!failed()) {
      void* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      if (xcb_poll_for_reply(m_connection, sequence, &reply, &error) != 0) {
        std::free(error);
        return Reply<T>(static_cast<T*>(reply));
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
      pollfd readable{xcb_get_file_descriptor(m_connection), POLLIN, 0};
      if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) < 0) m_late = true;
    }
    return nullptr;
  }

 private:
  xcb_connection_t* m_connection;
  const Clock::time_point m_deadline = Clock::now() + kAnswerBound;
  bool m_late = false;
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

std::vector<xcb_window_t> childrenOf(XConnection& x, xcb_window_t window) {
  const auto tree = x.await<xcb_query_tree_reply_t>(xcb_query_tree(x.get(), window).sequence);
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

bool holdsDevice(XConnection& x, xcb_window_t window, int depth) {
  const auto property = x.await<xcb_get_property_reply_t>(
      xcb_get_property(x.get(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kWmClassWords).sequence);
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

bool shown(XConnection& x, xcb_window_t window) {
  const auto attributes =
      x.await<xcb_get_window_attributes_reply_t>(xcb_get_window_attributes(x.get(), window).sequence);
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

std::optional<DesktopArea> findDeviceWindow(const std::string& display) {
  XConnection x(display);
  if (x.failed()) return std::nullopt;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
  // Stacking order, bottom first: the topmost match is looked at first.
  const auto topLevel = childrenOf(x, root);
  for (auto window = topLevel.rbegin(); window != topLevel.rend() && !x.failed(); ++window) {
    if (!shown(x, *window) || !holdsDevice(x, *window, 0)) continue;
    const auto geometry = x.await<xcb_get_geometry_reply_t>(xcb_get_geometry(x.get(), *window).sequence);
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
