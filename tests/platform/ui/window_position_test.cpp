// Where windows lie, which one is under a point, and what showing and
// moving tell them.
#include "platform/ui/window_position.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/ui/window_tree.h"
#include "window_test_support.h"

namespace ui_test {
namespace {

using WindowPositionTest = WindowTest;

TEST_F(WindowPositionTest, ChildrenLieInTheParentsClientArea) {
  HWND top = Make({10, 20, 210, 220});
  HWND child = Make({5, 5, 50, 25}, top);
  const RECT onScreen = device::windowRect(child);
  EXPECT_EQ(onScreen.left, 15);
  EXPECT_EQ(onScreen.top, 25);
  EXPECT_EQ(onScreen.right, 60);
  EXPECT_EQ(onScreen.bottom, 45);
  EXPECT_EQ(device::windowFromPoint({20, 30}), child);
  EXPECT_EQ(device::windowFromPoint({100, 100}), top);
  EXPECT_EQ(device::windowFromPoint({5, 5}), nullptr);
  POINT p{20, 30};
  EXPECT_TRUE(device::screenToClient(child, p));
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 5);
  EXPECT_TRUE(device::clientToScreen(child, p));
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 30);
  device::showWindow(child, device::SW_HIDE);
  EXPECT_EQ(device::windowFromPoint({20, 30}), top);
}

TEST_F(WindowPositionTest, TheLaterOfOverlappingSiblingsIsHit) {
  HWND top = Make({0, 0, 200, 200});
  HWND first = Make({10, 10, 60, 60}, top);
  HWND second = Make({40, 40, 90, 90}, top);
  EXPECT_EQ(device::windowFromPoint({50, 50}), second);
  EXPECT_EQ(device::windowFromPoint({20, 20}), first);
  HWND above = Make({45, 45, 100, 100});
  EXPECT_EQ(device::windowFromPoint({50, 50}), above);
}

TEST_F(WindowPositionTest, ShowingTellsTheWindowOnlyWhenItChanges) {
  HWND top = Make({0, 0, 100, 100}, nullptr, 0);
  HWND child = Make({0, 0, 10, 10}, top);
  m_seen.clear();
  EXPECT_FALSE(device::isWindowVisible(child)) << "its parent is hidden";
  EXPECT_FALSE(device::showWindow(top, device::SW_SHOW));
  EXPECT_TRUE(device::isWindowVisible(child));
  EXPECT_TRUE(device::showWindow(top, device::SW_SHOW));
  EXPECT_TRUE(device::showWindow(top, device::SW_HIDE));
  EXPECT_EQ(m_seen, (std::vector<Seen>{{top, WM_SHOWWINDOW, 1, 0}, {top, WM_SHOWWINDOW, 0, 0}}));
  device::destroyWindow(top);
  EXPECT_FALSE(device::showWindow(top, device::SW_SHOW));
  POINT p{1, 1};
  EXPECT_FALSE(device::screenToClient(top, p));
  EXPECT_EQ(p.x, 1);
}

TEST_F(WindowPositionTest, TheObserverHearsEveryChangeOfShowingAndNothingElse) {
  HWND top = Make({0, 0, 100, 100}, nullptr, 0);
  HWND child = Make({0, 0, 10, 10}, top);
  std::vector<std::pair<HWND, bool>> heard;
  device::setShowWindowObserver([&heard](HWND hwnd, bool visible) { heard.emplace_back(hwnd, visible); });
  device::showWindow(top, device::SW_SHOW);
  device::showWindow(top, device::SW_SHOW);
  device::showWindow(child, device::SW_HIDE);
  device::showWindow(top, device::SW_HIDE);
  device::setShowWindowObserver(nullptr);
  device::showWindow(top, device::SW_SHOW);
  EXPECT_EQ(heard, (std::vector<std::pair<HWND, bool>>{{top, true}, {child, false}, {top, false}}));
}

TEST_F(WindowPositionTest, MovingTellsTheSizeOnlyWhenItChanges) {
  HWND w = Make({0, 0, 10, 10});
  m_seen.clear();
  device::moveWindow(w, {25, 0, 35, 10});  // moved, same size
  device::moveWindow(w, {25, 0, 45, 30});
  EXPECT_EQ(m_seen, (std::vector<Seen>{{w, WM_SIZE, 0, MAKELPARAM_POINT(20, 30)}}));
  const RECT client = device::clientRect(w);
  EXPECT_EQ(client.right, 20);
  EXPECT_EQ(client.bottom, 30);
  EXPECT_EQ(device::windowRect(w).left, 25);
}

}  // namespace
}  // namespace ui_test
