#include "viewer/window/device_window.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>

#include "support/wait_for.h"
#include "support/xvfb_server.h"
#include "viewer/silent_x_server.h"

namespace lumivue::viewer {
namespace {

using test_support::WaitFor;
using test_support::XvfbServer;

TEST(DeviceWindowPlacement, BesideTheDeviceWindow) {
  struct Case {
    DesktopArea device;
    Extent size;
    std::optional<Offset> expected;
  };
  const DesktopArea usable{0, 30, 1280, 770};  // a panel along the top
  const Case cases[] = {
      {{100, 50, 300, 400}, {480, 640}, Offset{400, 50}},    // room on the right
      {{700, 50, 300, 400}, {480, 640}, Offset{220, 50}},    // none there: on the left
      {{0, 0, 300, 400}, {480, 640}, Offset{300, 30}},       // kept below the panel
      {{100, 600, 300, 150}, {480, 640}, Offset{400, 160}},  // kept above the bottom
      {{400, 50, 500, 400}, {480, 640}, std::nullopt},       // no room either side
  };
  for (const Case& c : cases) {
    EXPECT_EQ(besideDevice(c.device, c.size, usable), c.expected) << c.device.x << ',' << c.device.y;
  }
}

// The device's window on an X display of its own, found with its frame as a
// window manager makes one; other programs' windows, and a device window not
// shown, are not it.
class DeviceWindowOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    std::string error;
    server_ = XvfbServer::start({1024, 768, 24, {}}, error);
    ASSERT_TRUE(server_) << error;
    x_.reset(xcb_connect(server_->display().c_str(), nullptr));
    ASSERT_EQ(xcb_connection_has_error(x_.get()), 0);
  }

  xcb_window_t window(xcb_window_t parent, int x, int y, int width, int height, const char* wmClass) {
    const xcb_window_t id = xcb_generate_id(x_.get());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_.get())).data;
    xcb_create_window(x_.get(), XCB_COPY_FROM_PARENT, id, parent == 0 ? screen->root : parent,
                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 1, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0,
                      nullptr);
    if (wmClass != nullptr) {
      // Instance and class name, each ended by a NUL.
      const std::string value = std::string(wmClass) + '\0' + wmClass + '\0';
      xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                          static_cast<std::uint32_t>(value.size()), value.data());
    }
    return id;
  }

  // Maps the windows and waits until the server has done so.
  void show(std::initializer_list<xcb_window_t> windows) {
    for (const xcb_window_t id : windows) xcb_map_window(x_.get(), id);
    std::free(xcb_get_input_focus_reply(x_.get(), xcb_get_input_focus(x_.get()), nullptr));
  }

  struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
  };
  std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<xcb_connection_t, Disconnect> x_;
};

TEST_F(DeviceWindowOnX, FindsTheShownDeviceWindowWithItsFrame) {
  EXPECT_EQ(findDeviceWindow(server_->display()), std::nullopt);
  window(0, 10, 10, 200, 100, "lumivue-server");  // never shown
  show({window(0, 300, 10, 200, 100, "lumivue-viewer")});
  EXPECT_EQ(findDeviceWindow(server_->display()), std::nullopt);

  // A frame with a wrapper in it, and the device's window in that.
  const xcb_window_t frame = window(0, 600, 300, 260, 340, nullptr);
  const xcb_window_t wrapper = window(frame, 0, 20, 260, 320, nullptr);
  show({window(wrapper, 0, 0, 240, 320, "lumivue-server"), wrapper, frame});
  // 260x340 and a border of one pixel each side.
  EXPECT_EQ(findDeviceWindow(server_->display()), (DesktopArea{600, 300, 262, 342}));
}

// A display that completes the setup, then answers nothing: the search gives
// up on it rather than holding the viewer's window back for good.
TEST(DeviceWindowOnSilentX, GivesUpOnADisplayThatStopsAnswering) {
  // Declared first, so that the server, gone first, also ends a search that
  // would never give up.
  std::future<std::optional<DesktopArea>> search;
  client::testing::SilentXServer server;
  ASSERT_TRUE(server.listening());
  search = std::async(std::launch::async, [display = server.display()] { return findDeviceWindow(display); });
  ASSERT_TRUE(WaitFor([&] { return server.heardRequest(); })) << "the search did not get past the setup";
  ASSERT_TRUE(WaitFor([&] { return search.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
      << "the search still waits for an answer";
  EXPECT_EQ(search.get(), std::nullopt);
}

}  // namespace
}  // namespace lumivue::viewer
