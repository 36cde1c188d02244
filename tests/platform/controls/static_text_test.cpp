// Static text: drawn from the window text, wrapped, and transparent to the stylus.
#include <vector>

#include "control_test_support.h"
#include "platform/gfx/font/font.h"

namespace controls_test {
namespace {

using StaticTextTest = ControlTest;

TEST_F(StaticTextTest, TapsPassToTheWindowBeneath) {
  HWND label = Create(u"STATIC", u"Client-IP:", SS_LEFT, {20, 100, 200, 116}, -1);
  Tap(30, 105);
  ASSERT_EQ(m_parentTaps.size(), 1u);
  EXPECT_EQ(m_parentTaps[0].x, 30);
  EXPECT_EQ(m_parentTaps[0].y, 105);
  EXPECT_EQ(Send(label, WM_GETDLGCODE), DLGC_STATIC);
  EXPECT_EQ(device::focusWindow(), nullptr);
}

TEST_F(StaticTextTest, LongTextWrapsAtWordsAndFollowsTheWindowText) {
  const int line = device::gdi::Font::system().height();
  HWND label = Create(u"STATIC", u"For a port other then 1024", 0, {20, 150, 100, 150 + 3 * line}, -1);
  device::updateScreen();
  EXPECT_GT(DarkPixels({20, 150, 100, 150 + line}), 0);
  EXPECT_GT(DarkPixels({20, 150 + line, 100, 150 + 2 * line}), 0);
  SendText(label, WM_SETTEXT, 0, u"");
  device::updateScreen();
  EXPECT_EQ(DarkPixels({20, 150, 100, 150 + 3 * line}), 0);
}

TEST_F(StaticTextTest, RegisteringAgainKeepsEveryClass) {
  registerControlClasses();
  for (const char16_t* name : {u"STATIC", u"BUTTON", u"EDIT", u"LISTBOX", u"COMBOBOX"}) {
    HWND w = Create(name, u"", 0, {0, 0, 50, 20}, 9);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(device::className(w), name);
  }
}

}  // namespace
}  // namespace controls_test
