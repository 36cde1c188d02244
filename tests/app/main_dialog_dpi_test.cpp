// The main dialog at the DPI of its screen: on a 480x640 screen at 192 dpi it
// covers the screen as it covers a 240x320 one at 96 dpi, every control, the
// shell's bars and the soft keyboard at the same fractions of the screen, to
// a pixel or two of rounding.
#include <cstdlib>
#include <string>
#include <vector>

#include "main_dialog_driver.h"
#include "platform/core/dpi.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/soft_input_panel.h"
#include "platform/gfx/screen.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace {

using app_test::Driver;
using app_test::MainDialogTest;

// What the main dialog covers, in screen pixels.
struct Layout {
  int screenWidth = 0;
  int screenHeight = 0;
  // The dialog, its top bar and ok, the menu bar and its keyboard button, the
  // controls in template order, and the soft keyboard.
  std::vector<RECT> areas;
};

class MainDialogDpiTest : public MainDialogTest {
 protected:
  Layout Measure() {
    Layout layout;
    Run([&layout](Driver& d) {
      namespace dlg = device::dialogs;
      const HWND dialog = d.dialog();
      const RECT client = device::clientRect(dialog);
      layout.screenWidth = device::systemMetric(device::SM_CXSCREEN);
      layout.screenHeight = device::systemMetric(device::SM_CYSCREEN);
      layout.areas.push_back(device::windowRect(dialog));
      layout.areas.push_back({0, 0, client.right, dlg::dialogContentOrigin(dialog).y});
      layout.areas.push_back(dlg::okButtonRect(dlg::FrameKind::shell, client.right));
      layout.areas.push_back(dlg::menuBarRect(dlg::FrameKind::shell, client.right, client.bottom));
      const RECT keyboard = dlg::keyboardButtonRect(dlg::FrameKind::shell, client.right, client.bottom);
      layout.areas.push_back(keyboard);
      for (HWND control : device::childrenOf(dialog)) layout.areas.push_back(device::windowRect(control));
      // The soft keyboard, raised with the menu bar's button.
      d.Tap({(keyboard.left + keyboard.right) / 2, (keyboard.top + keyboard.bottom) / 2});
      if (d.WaitUntil("the soft keyboard is up", [dialog] {
            const HWND panel = dlg::softInputPanel(dialog);
            return panel != nullptr && device::isWindowVisible(panel);
          })) {
        layout.areas.push_back(device::windowRect(dlg::softInputPanel(dialog)));
      }
    });
    return layout;
  }
};

TEST_F(MainDialogDpiTest, AtTwiceTheDpiTwiceTheScreenIsCoveredTheSameWay) {
  const Layout qvga = Measure();
  RestartDevice({480, 640, 16}, 192);
  const Layout vga = Measure();

  ASSERT_EQ(qvga.screenWidth, 240);
  ASSERT_EQ(vga.screenWidth, 480);
  ASSERT_EQ(vga.areas.size(), qvga.areas.size());
  ASSERT_GT(qvga.areas.size(), 6u);
  constexpr int kRounding = 2;
  for (std::size_t i = 0; i < qvga.areas.size(); ++i) {
    const RECT& small = qvga.areas[i];
    const RECT& large = vga.areas[i];
    EXPECT_GT(small.right - small.left, 0) << "area " << i;
    EXPECT_GT(small.bottom - small.top, 0) << "area " << i;
    EXPECT_LE(std::abs(large.left - 2 * small.left), kRounding) << "area " << i;
    EXPECT_LE(std::abs(large.top - 2 * small.top), kRounding) << "area " << i;
    EXPECT_LE(std::abs(large.right - 2 * small.right), kRounding) << "area " << i;
    EXPECT_LE(std::abs(large.bottom - 2 * small.bottom), kRounding) << "area " << i;
  }
}

// On a wide screen at its default DPI every control stays above the menu bar,
// clear of its keyboard button.
TEST_F(MainDialogDpiTest, OnWideScreensTheControlsStayAboveTheMenuBar) {
  const device::ScreenMode screens[] = {{1920, 1080, 16}, {1600, 1000, 16}, {1280, 720, 16}, {640, 480, 16}};
  for (const device::ScreenMode& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    RestartDevice(screen, device::defaultDpi(screen.width, screen.height));
    const Layout layout = Measure();
    ASSERT_GT(layout.areas.size(), 6u);
    const RECT& menuBar = layout.areas[3];
    for (std::size_t i = 5; i + 1 < layout.areas.size(); ++i) {
      EXPECT_LE(layout.areas[i].bottom, menuBar.top) << "control " << i - 5;
      EXPECT_LE(layout.areas[i].right, layout.screenWidth) << "control " << i - 5;
    }
  }
}

}  // namespace
