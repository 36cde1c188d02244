// Painting: windows composed bottom to top over the desktop, and a screen
// left alone when nothing changed.
#include "platform/ui/window_paint.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gfx/screen.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "window_test_support.h"

namespace ui_test {
namespace {

using WindowPaintTest = WindowTest;

TEST_F(WindowPaintTest, PaintingComposesBottomToTopOverTheDesktop) {
  Make({0, 0, 120, 120}, nullptr, WS_VISIBLE, {200, 0, 0});
  HWND above = Make({60, 60, 180, 180}, nullptr, WS_VISIBLE, {0, 200, 0});
  Make({100, 100, 200, 200}, above, WS_VISIBLE, {0, 0, 200});  // a child, clipped to its parent
  device::updateScreen();
  device::Screen& s = device::screen();
  EXPECT_EQ(s.pixel(10, 10), s.pixel(110, 5)) << "both red";
  EXPECT_EQ(s.pixel(70, 70).green, s.pixel(170, 100).green);
  EXPECT_GT(s.pixel(70, 70).green, 150);    // above wins where they overlap
  EXPECT_GT(s.pixel(170, 170).blue, 150);   // the child inside its parent
  EXPECT_LT(s.pixel(190, 190).blue, 150);   // and not outside it
  EXPECT_EQ(s.pixel(230, 310), m_desktop);  // the desktop shows elsewhere

  device::showWindow(above, device::SW_HIDE);
  device::updateScreen();
  EXPECT_GT(device::screen().pixel(70, 70).red, 150);
}

TEST_F(WindowPaintTest, IdleScreenIsNotTouched) {
  Make({0, 0, 50, 50});
  device::updateScreen();
  const std::uint64_t before = device::screen().generation();
  device::updateScreen();  // nothing pending
  EXPECT_EQ(device::screen().generation(), before);
  device::invalidateWindow(device::topLevelWindows().back());
  device::updateScreen();  // repainted, but the picture is the same
  EXPECT_EQ(device::screen().generation(), before);
}

}  // namespace
}  // namespace ui_test
