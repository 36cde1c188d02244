// Focus, capture and activation: the messages each change sends, in order,
// and what they leave behind.
#include "platform/ui/window_focus.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/window_tree.h"
#include "window_test_support.h"

namespace ui_test {
namespace {

class WindowFocusTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_top = Make({0, 0, 100, 100});
    m_a = Make({0, 0, 10, 10}, m_top);
    m_b = Make({20, 0, 30, 10}, m_top);
    m_seen.clear();
  }

  HWND m_top = nullptr;
  HWND m_a = nullptr;
  HWND m_b = nullptr;
};

TEST_F(WindowFocusTest, FocusMovesWithKillThenSet) {
  EXPECT_EQ(device::setFocus(m_a), nullptr);
  EXPECT_EQ(device::setFocus(m_b), m_a);
  EXPECT_EQ(device::setFocus(m_b), m_b);  // no change: nothing sent
  EXPECT_EQ(device::setFocus(nullptr), m_b);
  EXPECT_EQ(m_seen, (std::vector<Seen>{{m_a, WM_SETFOCUS, 0, 0},
                                       {m_a, WM_KILLFOCUS, W(m_b), 0},
                                       {m_b, WM_SETFOCUS, W(m_a), 0},
                                       {m_b, WM_KILLFOCUS, 0, 0}}));
  EXPECT_EQ(device::focusWindow(), nullptr);
}

TEST_F(WindowFocusTest, FocusOnAWindowThatIsGoneChangesNothing) {
  device::setFocus(m_a);
  device::destroyWindow(m_b);
  m_seen.clear();
  EXPECT_EQ(device::setFocus(m_b), nullptr);
  EXPECT_EQ(device::focusWindow(), m_a);
  EXPECT_TRUE(m_seen.empty());
}

TEST_F(WindowFocusTest, DisablingTheFocusedWindowTakesTheFocusFirst) {
  device::setFocus(m_a);
  m_seen.clear();
  EXPECT_FALSE(device::enableWindow(m_a, false));
  EXPECT_TRUE(device::enableWindow(m_a, false));  // already disabled: nothing sent
  EXPECT_TRUE(device::enableWindow(m_a, true));
  EXPECT_EQ(m_seen, (std::vector<Seen>{{m_a, WM_KILLFOCUS, 0, 0}, {m_a, WM_ENABLE, 0, 0}, {m_a, WM_ENABLE, 1, 0}}));
  EXPECT_EQ(device::focusWindow(), nullptr);
  EXPECT_TRUE(device::isWindowEnabled(m_a));
}

TEST_F(WindowFocusTest, TheWindowThatLosesTheCaptureHearsWhoTookIt) {
  EXPECT_EQ(device::setCapture(m_a), nullptr);
  EXPECT_EQ(device::setCapture(m_b), m_a);
  EXPECT_EQ(device::setCapture(m_b), m_b);  // no change: nothing sent
  EXPECT_EQ(device::captureWindow(), m_b);
  device::releaseCapture();
  device::releaseCapture();  // none left: nothing sent
  EXPECT_EQ(m_seen, (std::vector<Seen>{{m_a, WM_CAPTURECHANGED, 0, L(m_b)}, {m_b, WM_CAPTURECHANGED, 0, 0}}));
  EXPECT_EQ(device::captureWindow(), nullptr);
}

TEST_F(WindowFocusTest, ActivationTellsTheLoserThenTheWinnerAndRaisesIt) {
  HWND other = Make({50, 50, 150, 150});
  m_seen.clear();
  EXPECT_EQ(device::setActiveWindow(m_top), nullptr);
  EXPECT_EQ(device::topLevelWindows(), (std::vector<HWND>{other, m_top}));
  EXPECT_EQ(device::setActiveWindow(other), m_top);
  EXPECT_EQ(device::topLevelWindows(), (std::vector<HWND>{m_top, other}));
  EXPECT_EQ(device::setActiveWindow(other), other);  // no change: nothing sent
  EXPECT_EQ(device::setActiveWindow(m_a), nullptr);  // a child cannot be active
  EXPECT_EQ(m_seen,
            (std::vector<Seen>{
                {m_top, WM_ACTIVATE, 1, 0}, {m_top, WM_ACTIVATE, 0, L(other)}, {other, WM_ACTIVATE, 1, L(m_top)}}));
  EXPECT_EQ(device::activeWindow(), other);
}

TEST_F(WindowFocusTest, ForegroundIsTheTopLevelWindowOfAnyOfItsWindows) {
  HWND other = Make({50, 50, 150, 150});
  device::setActiveWindow(other);
  m_seen.clear();
  EXPECT_TRUE(device::setForegroundWindow(m_b));
  EXPECT_TRUE(device::setForegroundWindow(m_a));  // already in front: nothing sent
  EXPECT_EQ(m_seen, (std::vector<Seen>{{other, WM_ACTIVATE, 0, L(m_top)}, {m_top, WM_ACTIVATE, 1, L(other)}}));
  EXPECT_EQ(device::foregroundWindow(), m_top);
  device::destroyWindow(other);
  EXPECT_FALSE(device::setForegroundWindow(other));
  EXPECT_EQ(device::foregroundWindow(), m_top);
}

TEST_F(WindowFocusTest, DestroyingForgetsFocusCaptureAndActivationSilently) {
  HWND other = Make({50, 50, 150, 150});
  device::setActiveWindow(m_top);
  device::setFocus(m_a);
  device::setCapture(m_a);
  m_seen.clear();
  device::destroyWindow(m_top);
  EXPECT_EQ(m_seen, (std::vector<Seen>{{m_a, WM_DESTROY}, {m_b, WM_DESTROY}, {m_top, WM_DESTROY}}));
  EXPECT_EQ(device::focusWindow(), nullptr);
  EXPECT_EQ(device::captureWindow(), nullptr);
  EXPECT_EQ(device::activeWindow(), nullptr);
  m_seen.clear();
  EXPECT_EQ(device::setActiveWindow(other), nullptr);
  EXPECT_EQ(m_seen, (std::vector<Seen>{{other, WM_ACTIVATE, 1, 0}}));
}

}  // namespace
}  // namespace ui_test
