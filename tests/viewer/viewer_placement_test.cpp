// The viewer's window opening beside the device window already on an X
// desktop: both programs themselves, on an Xvfb of the test's own with no
// window manager. The screen is small enough that the viewer's window, left
// where SDL puts it (the middle), would cover part of the device's.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/server_process.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"
#include "viewer/scoped_environment.h"

namespace {

using test_support::ProgramResult;
using test_support::WaitFor;
using test_support::XvfbServer;

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

std::ostream& operator<<(std::ostream& out, const Area& area) {
  return out << area.width << "x" << area.height << " at " << area.x << "," << area.y;
}

constexpr Area kScreen{0, 0, 1024, 768};
// Generous: each program connects and draws before its window shows, on a
// machine that may be busy.
constexpr std::chrono::seconds kShowBound{20};

bool Overlap(const Area& a, const Area& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const Area& inner, const Area& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The test's own client of the display, reading where the programs' windows
// lie.
class Desktop {
 public:
  explicit Desktop(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr)) {}
  ~Desktop() { xcb_disconnect(m_connection); }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  bool connected() const { return xcb_connection_has_error(m_connection) == 0; }

  // The place in root pixels, border included, of the shown top-level window
  // whose `property` begins with the string `name`: a title (WM_NAME), or the
  // instance name in WM_CLASS, which a NUL ends.
  std::optional<Area> shownWindow(xcb_atom_t property, std::string_view name) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr));
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      if (firstString(children[i], property) != name) continue;
      const Reply<xcb_get_window_attributes_reply_t> attributes(
          xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
      const Reply<xcb_get_geometry_reply_t> geometry(
          xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr));
      const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
          m_connection, xcb_translate_coordinates(m_connection, children[i], root, 0, 0), nullptr));
      if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !origin) continue;
      // The origin lies inside the border.
      const int border = geometry->border_width;
      return Area{origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                  geometry->height + 2 * border};
    }
    return std::nullopt;
  }

 private:
  std::string firstString(xcb_window_t window, xcb_atom_t property) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
    if (!reply) return {};
    const std::string_view value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    return std::string(value.substr(0, value.find('\0')));
  }

  xcb_connection_t* m_connection;
};

TEST(ViewerPlacementTest, OpensClearOfTheDeviceWindowOnAnXDesktop) {
  if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  std::string error;
  const auto xvfb = XvfbServer::start({kScreen.width, kScreen.height, 24, {}}, error);
  ASSERT_NE(xvfb, nullptr) << error;
  Desktop desktop(xvfb->display());
  ASSERT_TRUE(desktop.connected());
  // The viewer runs to its end on a thread of its own; declared first, it is
  // waited for last, once the server has gone and so ended its connection.
  std::future<ProgramResult> viewer;
  const lumivue::client::testing::ScopedEnvironment display("DISPLAY", xvfb->display().c_str());
  const lumivue::client::testing::ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");

  test_support::ServerProcess server({"--window"});
  ASSERT_TRUE(server.listening()) << server.output();
  std::optional<Area> device;
  ASSERT_TRUE(WaitFor(
      [&] { return (device = desktop.shownWindow(XCB_ATOM_WM_NAME, "LumivueServer device")).has_value(); }, kShowBound))
      << server.output();

  viewer = std::async(std::launch::async, test_support::RunProgram, test_support::ViewerProgram(),
                      std::vector<std::string>{"connect", "127.0.0.1:" + std::to_string(server.port())},
                      std::chrono::milliseconds(std::chrono::minutes(1)));
  std::optional<Area> shown;
  const bool opened = WaitFor(
      [&] { return (shown = desktop.shownWindow(XCB_ATOM_WM_CLASS, "lumivue-viewer")).has_value(); }, kShowBound);
  server.stop();
  ASSERT_TRUE(opened) << viewer.get().output;
  EXPECT_FALSE(Overlap(*shown, *device)) << "viewer " << *shown << ", device " << *device;
  EXPECT_TRUE(Inside(*shown, kScreen)) << *shown;
  EXPECT_TRUE(Inside(*device, kScreen)) << *device;
}

}  // namespace
