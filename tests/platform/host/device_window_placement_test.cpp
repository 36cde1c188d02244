// The device window opening beside a viewer already on an X desktop: the
// program itself, run with --window on an Xvfb of the test's own, where a
// window of the viewer's class covers the desktop's top-left corner, which is
// where the window would open if nothing chose a place.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/window_placement.h"
#include "platform/host/x_desktop_windows.h"
#include "platform/host/x_test_desktop.h"
#include "support/server_process.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"

namespace device {
namespace {

using test_support::ServerProcess;
using test_support::WaitFor;
using test_support::XvfbServer;

constexpr DesktopRect kScreen{0, 0, 1024, 768};
constexpr DesktopRect kViewer{0, 0, 500, 400};
// Generous: the program starts its device and draws its first frame before
// the window shows, on a machine that may be busy.
constexpr std::chrono::seconds kShowBound{20};

bool Intersect(const DesktopRect& a, const DesktopRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const DesktopRect& inner, const DesktopRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

TEST(DeviceWindowPlacementTest, OpensClearOfTheViewerOnAnXDesktop) {
  if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  std::string error;
  const auto xvfb = XvfbServer::start({kScreen.width, kScreen.height, 24, {}}, error);
  ASSERT_NE(xvfb, nullptr) << error;
  XTestDesktop desktop(xvfb->display());
  ASSERT_TRUE(desktop.connected());
  desktop.create({.place = kViewer, .wmClass = kViewerWindowClass});

  ServerProcess server({"--window"}, {}, 0, {"DISPLAY=" + xvfb->display(), "SDL_VIDEODRIVER=x11"});
  ASSERT_TRUE(server.listening()) << server.output();

  std::optional<DesktopRect> shown;
  ASSERT_TRUE(
      WaitFor([&] { return (shown = desktop.shownWindowTitled("LumivueServer device")).has_value(); }, kShowBound))
      << server.output();
  EXPECT_FALSE(Intersect(*shown, kViewer))
      << shown->width << "x" << shown->height << " at " << shown->x << "," << shown->y;
  EXPECT_TRUE(Inside(*shown, kScreen)) << shown->width << "x" << shown->height << " at " << shown->x << "," << shown->y;
}

}  // namespace
}  // namespace device
