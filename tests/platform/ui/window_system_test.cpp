// The window tree, its messages in order, and painting onto the screen.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/gfx/screen.h"
#include "platform/ui/window_lookup.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_system.h"

namespace {

struct Seen {
  HWND hwnd;
  UINT message;
  bool operator==(const Seen&) const = default;
};

class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::initScreen({240, 320, 16});
    device::screen().fillRect(0, 0, 240, 320, 0, 0, 128);
    m_desktop = device::screen().pixel(0, 0);
    device::startWindowSystem();
  }
  void TearDown() override {
    for (HWND w : device::topLevelWindows()) device::destroyWindow(w);
    device::stopWindowSystem();
  }

  // A window that records the messages it gets and fills its client area with `colour` when painted.
  HWND Make(RECT rect, HWND parent = nullptr, UINT style = WS_VISIBLE, device::Rgb color = {200, 0, 0}) {
    device::CreateWindowParams params;
    params.rect = rect;
    params.parent = parent;
    params.style = style | (parent != nullptr ? WS_CHILD : 0);
    params.procedure = [this, color](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      m_seen.push_back({h, m});
      if (m == WM_PAINT) {
        const device::PaintTarget target = device::beginPaint(h);
        auto* surface = dynamic_cast<device::Screen*>(target.surface);
        if (surface != nullptr) {
          const RECT& c = target.clip;
          surface->fillRect(c.left, c.top, c.right - c.left, c.bottom - c.top, color.red, color.green, color.blue);
        }
        return 0;
      }
      return device::defWindowProc(h, m, w, l);
    };
    return device::createWindow(params);
  }

  std::vector<UINT> MessagesOf(HWND hwnd) const {
    std::vector<UINT> out;
    for (const Seen& s : m_seen) {
      if (s.hwnd == hwnd) out.push_back(s.message);
    }
    return out;
  }

  std::vector<Seen> m_seen;
  device::Rgb m_desktop;
};

TEST_F(WindowSystemTest, ChildrenLieInTheParentsClientArea) {
  HWND top = Make({10, 20, 210, 220});
  HWND child = Make({5, 5, 50, 25}, top);
  EXPECT_EQ(device::parentOf(child), top);
  const RECT onScreen = device::windowRect(child);
  EXPECT_EQ(onScreen.left, 15);
  EXPECT_EQ(onScreen.top, 25);
  EXPECT_EQ(onScreen.right, 60);
  EXPECT_EQ(device::windowFromPoint({20, 30}), child);
  EXPECT_EQ(device::windowFromPoint({100, 100}), top);
  EXPECT_EQ(device::windowFromPoint({5, 5}), nullptr);
  POINT p{20, 30};
  device::screenToClient(child, p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 5);
  device::showWindow(child, device::SW_HIDE);
  EXPECT_EQ(device::windowFromPoint({20, 30}), top);
}

TEST_F(WindowSystemTest, DestroyTellsChildrenFirstAndForgetsThem) {
  HWND top = Make({0, 0, 100, 100});
  HWND child = Make({0, 0, 10, 10}, top);
  HWND grandchild = Make({0, 0, 5, 5}, child);
  m_seen.clear();
  device::destroyWindow(top);
  EXPECT_EQ(m_seen, (std::vector<Seen>{{grandchild, WM_DESTROY}, {child, WM_DESTROY}, {top, WM_DESTROY}}));
  for (HWND w : {top, child, grandchild}) EXPECT_FALSE(device::isWindow(w));
  EXPECT_FALSE(device::postMessage(child, WM_USER, 0, 0));
}

TEST_F(WindowSystemTest, FocusMovesWithKillThenSetAndLeavesADisabledWindow) {
  HWND top = Make({0, 0, 100, 100});
  HWND a = Make({0, 0, 10, 10}, top);
  HWND b = Make({20, 0, 30, 10}, top);
  device::setFocus(a);
  m_seen.clear();
  EXPECT_EQ(device::setFocus(b), a);
  EXPECT_EQ(m_seen, (std::vector<Seen>{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
  device::enableWindow(b, false);
  EXPECT_EQ(device::focusWindow(), nullptr);
  EXPECT_FALSE(device::isWindowEnabled(b));
}

TEST_F(WindowSystemTest, SendFromAnotherThreadRunsOnTheOwnersThread) {
  const auto owner = std::this_thread::get_id();
  std::thread::id ranOn;
  device::CreateWindowParams params;
  params.procedure = [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == WM_USER) {
      ranOn = std::this_thread::get_id();
      return static_cast<LRESULT>(w * 2);
    }
    return 0;
  };
  HWND target = device::createWindow(params);
  LRESULT result = 0;
  std::thread sender([&] { result = device::sendMessage(target, WM_USER, 21, 0); });
  // The owner takes sent messages while it waits for its own.
  device::Message message;
  bool gotOne = false;
  for (int i = 0; i < 100 && result == 0; ++i) device::getMessageFor(message, std::chrono::milliseconds(20), gotOne);
  sender.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(ranOn, owner);
  device::destroyWindow(target);
}

TEST_F(WindowSystemTest, CreateRefusedByTheProcedureGivesNoWindow) {
  device::CreateWindowParams params;
  params.procedure = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_CREATE ? -1 : 0; };
  EXPECT_EQ(device::createWindow(params), nullptr);
  params.procedure = nullptr;
  params.className = u"NO SUCH CLASS";
  EXPECT_EQ(device::createWindow(params), nullptr);
}

TEST_F(WindowSystemTest, PaintingComposesBottomToTopOverTheDesktop) {
  Make({0, 0, 120, 120}, nullptr, WS_VISIBLE, {200, 0, 0});
  HWND above = Make({60, 60, 180, 180}, nullptr, WS_VISIBLE, {0, 200, 0});
  Make({100, 100, 200, 200}, above, WS_VISIBLE, {0, 0, 200});  // a child, clipped to its parent
  device::updateScreen();
  const device::Screen& s = device::screen();
  EXPECT_EQ(s.pixel(10, 10), s.pixel(110, 5)) << "both red";
  EXPECT_EQ(s.pixel(70, 70).green, s.pixel(170, 100).green);
  EXPECT_GT(s.pixel(70, 70).green, 150);         // above wins where they overlap
  EXPECT_GT(s.pixel(170, 170).blue, 150);        // the child inside its parent
  EXPECT_LT(s.pixel(190, 190).blue, 150);        // and not outside it
  EXPECT_EQ(s.pixel(230, 310), m_desktop);       // the desktop shows elsewhere

  device::showWindow(above, device::SW_HIDE);
  device::updateScreen();
  EXPECT_GT(device::screen().pixel(70, 70).red, 150);
}

TEST_F(WindowSystemTest, CaptureTakenAwayAndResizingAreAnnounced) {
  HWND a = Make({0, 0, 10, 10});
  HWND b = Make({20, 0, 30, 10});
  device::setCapture(a);
  m_seen.clear();
  device::setCapture(b);
  device::moveWindow(b, {25, 0, 35, 10});  // moved, same size: no WM_SIZE
  device::moveWindow(b, {25, 0, 45, 30});
  device::releaseCapture();
  EXPECT_EQ(m_seen, (std::vector<Seen>{{a, WM_CAPTURECHANGED}, {b, WM_SIZE}, {b, WM_CAPTURECHANGED}}));
}

TEST_F(WindowSystemTest, IdleScreenIsNotTouched) {
  Make({0, 0, 50, 50});
  device::updateScreen();
  const std::uint64_t before = device::screen().generation();
  device::updateScreen();  // nothing pending
  EXPECT_EQ(device::screen().generation(), before);
  device::invalidateWindow(device::topLevelWindows().back());
  device::updateScreen();  // repainted, but the picture is the same
  EXPECT_EQ(device::screen().generation(), before);
}

TEST_F(WindowSystemTest, TextEditedInPlaceAndItsVersionFollowEveryChange) {
  const HWND w = Make({0, 0, 50, 50});
  device::setWindowText(w, u"hello");
  const std::uint64_t v1 = device::windowTextVersion(w);
  device::setWindowText(w, u"hello");  // the same text is no change
  EXPECT_EQ(device::windowTextVersion(w), v1);

  const std::uint64_t v2 = device::replaceWindowText(w, 1, 4, u"EY, J");
  EXPECT_NE(v2, v1);
  EXPECT_EQ(device::windowTextVersion(w), v2);
  EXPECT_EQ(device::windowText(w), u"hEY, Jo");
  EXPECT_EQ(device::windowTextLength(w), 7u);

  // A range outside the text changes nothing.
  EXPECT_EQ(device::replaceWindowText(w, 5, 9, u"x"), 0u);
  EXPECT_EQ(device::replaceWindowText(w, 3, 2, u"x"), 0u);
  EXPECT_EQ(device::windowText(w), u"hEY, Jo");
  EXPECT_EQ(device::windowTextVersion(w), v2);

  device::setWindowText(w, u"other");
  EXPECT_NE(device::windowTextVersion(w), v2);
  device::destroyWindow(w);
  EXPECT_EQ(device::windowTextVersion(w), 0u);
  EXPECT_EQ(device::replaceWindowText(w, 0, 0, u"x"), 0u);
}

}  // namespace
