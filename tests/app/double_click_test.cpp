// A double click through each front end arrives as two clicks, never three:
// on an X display the device serves, a window of the test's own records two
// presses and two releases; on the device, a double click on an item of the
// clients list opens its entry once, and one on a key of the soft keyboard
// types it twice. The desktop viewer's window and the device's window are
// clicked through XTEST on an Xvfb of their own, the page in headless Chromium.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "background_program.h"
#include "browser_tools.h"
#include "device_layout.h"
#include "platform/xdisplay/x_event_recorder.h"
#include "res/resource_ids.h"
#include "stored_clients.h"
#include "support/server_process.h"
#include "support/wait_for.h"
#include "support/xvfb_server.h"
#include "wire_viewer.h"
#include "x_desktop.h"
#include "x_pointer.h"

namespace {

using namespace std::chrono_literals;
using test_support::XvfbServer;
using xdisplay_test::XEventRecorder;

// A device under a sanitizer on a loaded machine takes its time.
template <typename Condition>
bool WaitFor(Condition condition) {
  return test_support::WaitFor(condition, 30s);
}

// SDL drops a click that comes within 10 ms of its window getting the focus:
// a person never clicks that soon, a test does.
constexpr const char* kClickThrough = "SDL_MOUSE_FOCUS_CLICKTHROUGH=1";
// SDL opens D-Bus for a window on an X display and never frees what it took;
// the programs' own leaks are checked by the tests that run them windowless.
constexpr const char* kNoSdlLeakCheck = "LSAN_OPTIONS=detect_leaks=0";

enum class FrontEnd { DesktopViewer, Page, DeviceWindow };

std::string NameOf(FrontEnd frontEnd) {
  switch (frontEnd) {
    case FrontEnd::DesktopViewer: return "DesktopViewer";
    case FrontEnd::Page: return "Page";
    case FrontEnd::DeviceWindow: return "DeviceWindow";
  }
  return {};
}

struct Step {
  enum Kind { Click, DoubleClick, Changed, Dialog } kind;
  POINT at{};  // device pixels, for clicks
};

struct Screen {
  int width = 0;
  int height = 0;
};

// The device's screen shown 1:1 in a window on an X display: the desktop
// viewer's, or the device's own. Its clicks are real button events.
class XFrontEnd {
 public:
  XFrontEnd(const std::string& display, Screen screen) : m_desktop(display), m_pointer(display), m_screen(screen) {}

  // Waits until the window is shown at the screen's size.
  ::testing::AssertionResult Find(
      const std::function<std::optional<app_test::XWindowPlace>(app_test::XDesktop&)>& find) {
    if (!m_desktop.connected() || !m_pointer.ready()) return ::testing::AssertionFailure() << "no X display or XTEST";
    std::optional<app_test::XWindowPlace> place;
    if (!WaitFor([&] {
          place = find(m_desktop);
          return place && place->viewable && place->width == m_screen.width && place->height == m_screen.height;
        })) {
      return ::testing::AssertionFailure() << "no window of " << m_screen.width << "x" << m_screen.height << " shown";
    }
    m_place = *place;
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult Run(const std::vector<Step>& steps) {
    app_test::Picture before;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      switch (step.kind) {
        case Step::Click:
        case Step::DoubleClick:
          before = Shown();
          m_pointer.Click(m_place.x + step.at.x, m_place.y + step.at.y, step.kind == Step::DoubleClick ? 2 : 1);
          break;
        case Step::Changed:
          if (!WaitFor([&] { return !app_test::SamePicture(before, Shown()); })) {
            return ::testing::AssertionFailure() << "step " << i << ": the window did not change";
          }
          break;
        case Step::Dialog:
          if (!WaitFor([&] { return app_test::ShowsADialog(Shown()); })) {
            return ::testing::AssertionFailure() << "step " << i << ": no dialog in the window";
          }
          break;
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  app_test::Picture Shown() { return m_desktop.picture(m_place.x, m_place.y, m_place.width, m_place.height); }

  app_test::XDesktop m_desktop;
  app_test::XPointer m_pointer;
  Screen m_screen;
  app_test::XWindowPlace m_place;
};

std::string PagePoint(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// The steps through the page of `lumivue-viewer web`, once the page knows the
// screen; the page stays until `done` holds.
::testing::AssertionResult RunPage(std::uint16_t devicePort, Screen screen, const std::vector<Step>& steps,
                                   const std::function<bool()>& done) {
  const test_support::TemporaryFolder folder;
  const std::string seen = folder.path() + "/seen";
  std::vector<std::string> arguments = {LUMIVUE_DRIVE_PAGE,
                                        app_test::BrowserTools().string(),
                                        test_support::ViewerProgram(),
                                        std::to_string(devicePort),
                                        LUMIVUE_CHROMIUM,
                                        "size:" + std::to_string(screen.width) + "," + std::to_string(screen.height)};
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Click: arguments.push_back("click:" + PagePoint(step.at)); break;
      case Step::DoubleClick: arguments.push_back("double-click:" + PagePoint(step.at)); break;
      case Step::Changed: arguments.push_back("changed"); break;
      case Step::Dialog: arguments.push_back("dialog"); break;
    }
  }
  arguments.push_back("until-exists:" + seen);
  test_support::ProgramResult driven;
  std::thread page([&] { driven = test_support::RunProgram(LUMIVUE_NODE, arguments, 240s); });
  const bool happened = WaitFor(done);
  std::ofstream{seen};  // the page may go
  page.join();
  if (driven.exitCode != 0) return ::testing::AssertionFailure() << driven.output;
  if (!happened) return ::testing::AssertionFailure() << "the device did not act on the page's clicks";
  return ::testing::AssertionSuccess();
}

class DoubleClickTest : public ::testing::TestWithParam<FrontEnd> {
 protected:
  void SetUp() override {
    if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    if (GetParam() != FrontEnd::Page) {
      // The front end's own display, roomy enough to show a served 640x480
      // display 1:1.
      std::string error;
      m_frontEndDisplay = XvfbServer::start({1024, 768, 24, {}}, error);
      ASSERT_TRUE(m_frontEndDisplay) << error;
      return;
    }
    if (const auto why = app_test::BrowserMissing()) {
      // A developer without the browser or the registry may skip; CI must not
      // pass without the test.
      if (std::getenv("CI") != nullptr) FAIL() << *why;
      GTEST_SKIP() << *why;
    }
  }

  // What the device is started with: its window on the front end's display
  // when that is the front end.
  std::vector<std::string> DeviceOptions() const {
    if (GetParam() != FrontEnd::DeviceWindow) return {};
    return {"--window", "--scale", "1"};
  }
  std::vector<std::string> DeviceEnvironment() const {
    if (GetParam() != FrontEnd::DeviceWindow) return {};
    return {"DISPLAY=" + m_frontEndDisplay->display(), "SDL_VIDEODRIVER=x11", kClickThrough, kNoSdlLeakCheck};
  }

  // Works the device (listening on `devicePort`, its screen `screen`) through
  // the front end: the steps, then a wait (bounded) until `done` holds, while
  // the front end is still there to send what it was given.
  ::testing::AssertionResult Through(std::uint16_t devicePort, Screen screen, const std::vector<Step>& steps,
                                     const std::function<bool()>& done) {
    if (GetParam() == FrontEnd::Page) return RunPage(devicePort, screen, steps, done);
    XFrontEnd window(m_frontEndDisplay->display(), screen);
    if (GetParam() == FrontEnd::DeviceWindow) {
      auto found = window.Find([](app_test::XDesktop& desktop) { return desktop.findWindow("LumivueServer device"); });
      if (!found) return found;
      auto ran = window.Run(steps);
      if (!ran || WaitFor(done)) return ran;
      return ::testing::AssertionFailure() << "the device did not act on its window's clicks";
    }
    // 24 bits: the window's pixels are the device's, for the tests of a change.
    app_test::BackgroundProgram viewer(
        test_support::ViewerProgram(), {"connect", "127.0.0.1:" + std::to_string(devicePort), "--bits", "24"},
        {"DISPLAY=" + m_frontEndDisplay->display(), "SDL_VIDEODRIVER=x11", kClickThrough, kNoSdlLeakCheck});
    auto found = window.Find([](app_test::XDesktop& desktop) { return desktop.findWindowOfClass("lumivue-viewer"); });
    if (!found) return found << "\n" << viewer.output();
    auto ran = window.Run(steps);
    if (!ran) return ran << "\n" << viewer.output();
    if (!WaitFor(done)) return ::testing::AssertionFailure() << "the device did not act on the viewer's clicks";
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<XvfbServer> m_frontEndDisplay;
};

std::string FrontEndName(const ::testing::TestParamInfo<FrontEnd>& info) { return NameOf(info.param); }

// The served display: a device with no window of its own on it, whose screen
// is the display's root, and a recording window of the test's on it.
using DoubleClickOnXDisplayTest = DoubleClickTest;

TEST_P(DoubleClickOnXDisplayTest, AWindowOnTheDisplayGetsTwoPressesAndTwoReleases) {
  std::string error;
  const auto served = XvfbServer::start({640, 480, 24, {}}, error);
  ASSERT_TRUE(served) << error;
  XEventRecorder recorder(served->display(), 100, 100, 200, 150);
  ASSERT_TRUE(recorder.ready());
  // SDL is not in this device; the sanitizer's leak check stays on.
  test_support::ServerProcess server({"--display", served->display(), "--no-window"});
  ASSERT_TRUE(server.listening()) << server.output();

  // Button events as the recorder's window saw them, in its coordinates (the
  // display's, less 100 each way).
  std::vector<std::string> events;
  const auto collect = [&] {
    recorder.collect();
    events.clear();
    for (const XEventRecorder::Button& b : recorder.buttons()) {
      events.push_back((b.press ? "press " : "release ") + std::to_string(b.button) + " at " + std::to_string(b.x) +
                       "," + std::to_string(b.y));
    }
  };
  // A single click well away from the double click, after it: once its
  // release has come, everything the double click made has come before it.
  const POINT twice{130, 130};
  const POINT after{270, 220};
  const std::vector<std::string> expected = {"press 1 at 30,30",   "release 1 at 30,30", "press 1 at 30,30",
                                             "release 1 at 30,30", "press 1 at 170,120", "release 1 at 170,120"};
  EXPECT_TRUE(Through(server.port(), {640, 480}, {{Step::DoubleClick, twice}, {Step::Click, after}}, [&] {
    collect();
    return !events.empty() && events.back() == expected.back();
  })) << server.output();
  EXPECT_EQ(events, expected);
  EXPECT_EQ(server.stop(), 0) << server.output();
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, DoubleClickOnXDisplayTest,
                         ::testing::Values(FrontEnd::DesktopViewer, FrontEnd::Page), FrontEndName);

// The device's own dialogs: with one viewer stored, the clients dialog lists
// it. A double click on its item opens its entry with the soft keyboard up
// and the name selected; a double click on the keyboard's 2 types "22" over
// it. A third click would type a third 2, or land in the entry dialog and
// move the caret. The entry and the list are then closed with their ok, and
// the list stored is read back.
using DoubleClickOnDeviceTest = DoubleClickTest;

TEST_P(DoubleClickOnDeviceTest, AListItemOpensOnceAndASoftKeyTypesTwice) {
  test_support::TemporaryFolder home;
  ASSERT_TRUE(app_test::StoreClients(home.path(), {{u"Desk", u"127.0.0.1:9"}}));

  const RECT list = app_test::ControlRect(IDD_CLIENTS, IDC_CLIENTS_LIST);
  const std::vector<Step> steps = {
      {Step::Dialog},
      {Step::Click, app_test::Centre(app_test::ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_EDIT_CLIENTS))},
      {Step::Changed},
      // The list's first and only item.
      {Step::DoubleClick, {list.left + 20, list.top + 6}},
      {Step::Changed},
      {Step::DoubleClick, app_test::SoftKey(u"2")},
      {Step::Changed},
      {Step::Click, app_test::CaptionOk()},  // the entry dialog
      {Step::Changed},
      {Step::Click, app_test::CaptionOk()},  // the clients dialog: the list is stored
      {Step::Changed},
      {Step::Dialog},
  };

  test_support::ServerProcess server(DeviceOptions(), home.path(), 0, DeviceEnvironment());
  ASSERT_TRUE(server.listening()) << server.output();

  std::optional<std::vector<app_test::StoredClient>> stored;
  EXPECT_TRUE(Through(server.port(), {240, 320}, steps, [&] {
    stored = app_test::StoredClients(server.home());
    return stored && stored->size() == 1 && stored->front().name != u"Desk";
  })) << server.output();
  EXPECT_EQ(server.stop(), 0) << server.output();
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ(stored->front().name, u"22");
  EXPECT_EQ(stored->front().host, u"127.0.0.1:9");
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, DoubleClickOnDeviceTest,
                         ::testing::Values(FrontEnd::DesktopViewer, FrontEnd::Page, FrontEnd::DeviceWindow),
                         FrontEndName);

}  // namespace
