#include "platform/host/x_desktop_windows.h"

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace device {
namespace {

using Clock = std::chrono::steady_clock;

// SDL has just opened the same display, so it answers at once; the bound
// only keeps a stalled server from holding the device window back for good.
constexpr std::chrono::seconds kAnswerBound{2};
// How far below a top-level window a program's own window may sit: a window
// manager puts it in a frame, some with a wrapper between the two.
constexpr int kFrameDepth = 3;
// WM_CLASS is two short names; longer values are cut, not refused.
constexpr std::uint32_t kWmClassWords = 64;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

class XConnection {
 public:
  explicit XConnection(const std::string& display)
      : m_connection(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr)) {}
  ~XConnection() { xcb_disconnect(m_connection); }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  xcb_connection_t* get() const { return m_connection; }
  xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }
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

// A window looked at on behalf of the top-level window it lies in.
struct Looked {
  xcb_window_t window;
  std::size_t topLevel;
};

std::vector<xcb_window_t> childrenOf(XConnection& x, xcb_window_t window) {
  const Reply<xcb_query_tree_reply_t> tree = x.await<xcb_query_tree_reply_t>(xcb_query_tree(x.get(), window).sequence);
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

std::vector<xcb_window_t> shownOnly(XConnection& x, const std::vector<xcb_window_t>& windows) {
  std::vector<unsigned int> asked;
  for (xcb_window_t window : windows) asked.push_back(xcb_get_window_attributes(x.get(), window).sequence);
  std::vector<xcb_window_t> shown;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const auto attributes = x.await<xcb_get_window_attributes_reply_t>(asked[i]);
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) shown.push_back(windows[i]);
  }
  return shown;
}

// Marks in `named` the top-level windows of those in `level` whose WM_CLASS
// names `windowClass`.
void markNamed(XConnection& x, const std::vector<Looked>& level, std::string_view windowClass,
               std::vector<bool>& named) {
  std::vector<unsigned int> asked;
  for (const Looked& looked : level) {
    asked.push_back(
        xcb_get_property(x.get(), 0, looked.window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kWmClassWords).sequence);
  }
  for (std::size_t i = 0; i < level.size(); ++i) {
    const auto property = x.await<xcb_get_property_reply_t>(asked[i]);
    if (!property) continue;
    const std::string_view value(static_cast<const char*>(xcb_get_property_value(property.get())),
                                 static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
    if (wmClassNames(value, windowClass)) named[level[i].topLevel] = true;
  }
}

// The children of the windows in `level` that lie in top-level windows not
// yet named.
std::vector<Looked> nextLevel(XConnection& x, const std::vector<Looked>& level, const std::vector<bool>& named) {
  std::vector<Looked> parents;
  std::vector<unsigned int> asked;
  for (const Looked& looked : level) {
    if (named[looked.topLevel]) continue;
    parents.push_back(looked);
    asked.push_back(xcb_query_tree(x.get(), looked.window).sequence);
  }
  std::vector<Looked> children;
  for (std::size_t i = 0; i < parents.size(); ++i) {
    const auto tree = x.await<xcb_query_tree_reply_t>(asked[i]);
    if (!tree) continue;
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int child = 0; child < count; ++child) children.push_back({first[child], parents[i].topLevel});
  }
  return children;
}

std::vector<DesktopRect> outerRectangles(XConnection& x, const std::vector<xcb_window_t>& windows) {
  std::vector<unsigned int> asked;
  for (xcb_window_t window : windows) asked.push_back(xcb_get_geometry(x.get(), window).sequence);
  std::vector<DesktopRect> rectangles;
  for (unsigned int sequence : asked) {
    const auto geometry = x.await<xcb_get_geometry_reply_t>(sequence);
    if (!geometry) continue;
    const int border = 2 * geometry->border_width;
    rectangles.push_back({geometry->x, geometry->y, geometry->width + border, geometry->height + border});
  }
  return rectangles;
}

}  // namespace

bool wmClassNames(std::string_view value, std::string_view windowClass) {
  while (!value.empty()) {
    const std::size_t end = value.find('\0');
    if (value.substr(0, end) == windowClass) return true;
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
  return false;
}

std::vector<DesktopRect> findXDesktopWindows(std::string_view windowClass, const std::string& display) {
  XConnection x(display);
  if (x.failed()) return {};
  // The root's children are the top-level windows, frames included, and
  // their geometry is already in root pixels.
  const std::vector<xcb_window_t> topLevels = shownOnly(x, childrenOf(x, x.root()));
  std::vector<bool> named(topLevels.size(), false);
  std::vector<Looked> level;
  for (std::size_t i = 0; i < topLevels.size(); ++i) level.push_back({topLevels[i], i});
  for (int depth = 0; !level.empty() && !x.failed(); ++depth) {
    markNamed(x, level, windowClass, named);
    if (depth == kFrameDepth) break;
    level = nextLevel(x, level, named);
  }
  std::vector<xcb_window_t> found;
  for (std::size_t i = 0; i < topLevels.size(); ++i) {
    if (named[i]) found.push_back(topLevels[i]);
  }
  std::vector<DesktopRect> rectangles = outerRectangles(x, found);
  if (x.failed()) return {};
  return rectangles;
}

}  // namespace device
