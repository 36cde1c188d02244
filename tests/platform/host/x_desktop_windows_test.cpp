// Finding the viewer's windows on a real X display (an Xvfb of the test's
// own): shown ones only, by their WM_CLASS, found inside a window manager's
// frame and measured by the outermost window.
#include "platform/host/x_desktop_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/host/x_test_desktop.h"
#include "support/xvfb_server.h"

namespace device {

void PrintTo(const DesktopRect& rect, std::ostream* out) {
  *out << rect.width << "x" << rect.height << " at (" << rect.x << ", " << rect.y << ")";
}

namespace {

using test_support::XvfbServer;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

TEST(WmClassTest, NamesTheClassAsInstanceOrClass) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view value;
    bool names;
  } cases[] = {
      {"lumivue-viewer\0lumivue-viewer\0"sv, true},
      {"viewer\0lumivue-viewer\0"sv, true},
      {"lumivue-viewer\0Viewer\0"sv, true},
      {"lumivue-viewer"sv, true},  // a value that lost its last NUL
      {"lumivue-viewer-2\0other\0"sv, false},
      {"lumivue\0viewer\0"sv, false},
      {"lumivue-viewe\0r\0"sv, false},
      {"lumivue-server\0lumivue-server\0"sv, false},
      {""sv, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wmClassNames(c.value, kViewerWindowClass), c.names) << std::string(c.value);
  }
}

class XDesktopWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    std::string error;
    m_server = XvfbServer::start({1024, 768, 24, {}}, error);
    ASSERT_NE(m_server, nullptr) << error;
    m_desktop = std::make_unique<XTestDesktop>(m_server->display());
    ASSERT_TRUE(m_desktop->connected());
  }

  std::unique_ptr<XvfbServer> m_server;
  std::unique_ptr<XTestDesktop> m_desktop;
};

TEST_F(XDesktopWindowsTest, FindsTheShownViewersByTheirOutermostWindow) {
  XTestDesktop& desktop = *m_desktop;
  // A viewer on the bare desktop, border and all.
  desktop.create({.place = {10, 20, 300, 200}, .border = 2, .wmClass = kViewerWindowClass});
  // A viewer in a window manager's frame.
  const xcb_window_t frame = desktop.create({.place = {400, 0, 320, 260}});
  desktop.create({.parent = frame, .place = {4, 24, 312, 232}, .wmClass = kViewerWindowClass});
  // A viewer in a frame with a wrapper between the two.
  const xcb_window_t outer = desktop.create({.place = {0, 500, 200, 150}});
  const xcb_window_t wrapper = desktop.create({.parent = outer, .place = {0, 20, 200, 130}});
  desktop.create({.parent = wrapper, .place = {0, 0, 200, 130}, .wmClass = kViewerWindowClass});
  // Not viewers, or not shown.
  desktop.create({.place = {700, 400, 100, 100}, .wmClass = "lumivue-server"});
  desktop.create({.place = {800, 500, 100, 100}});
  desktop.create({.place = {600, 600, 100, 100}, .wmClass = kViewerWindowClass, .mapped = false});
  const xcb_window_t hiddenFrame = desktop.create({.place = {300, 300, 100, 100}, .mapped = false});
  desktop.create({.parent = hiddenFrame, .place = {0, 0, 100, 100}, .wmClass = kViewerWindowClass});

  EXPECT_THAT(findXDesktopWindows(kViewerWindowClass, m_server->display()),
              UnorderedElementsAre(DesktopRect{10, 20, 304, 204}, DesktopRect{400, 0, 320, 260},
                                   DesktopRect{0, 500, 200, 150}));
}

TEST_F(XDesktopWindowsTest, FindsNothingOnADesktopWithoutViewers) {
  m_desktop->create({.place = {0, 0, 500, 400}, .wmClass = "other-program"});
  EXPECT_THAT(findXDesktopWindows(kViewerWindowClass, m_server->display()), IsEmpty());
}

TEST(XDesktopWindowsWithoutDisplayTest, FindsNothingWhenNoDisplayAnswers) {
  EXPECT_THAT(findXDesktopWindows(kViewerWindowClass, "not a display name"), IsEmpty());
}

}  // namespace
}  // namespace device
