// The shell's "ok" in the top bar: pressed and released on it, it sends
// WM_COMMAND IDOK to the dialog, which ends it unless the dialog says otherwise.
#include <vector>

#include "dialog_test_support.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"
#include "res/dialog_templates.h"

namespace {

namespace dlg = device::dialogs;
namespace in = device::input;
using dialog_test::DialogTest;

class CaptionOkTest : public DialogTest {
 protected:
  static std::int32_t absolute(int pixel, int size) { return (pixel * 65536 + size - 1) / size; }
  // Stylus down at one point and up at another.
  static void stroke(POINT down, POINT up) {
    in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE | in::MOUSEEVENTF_LEFTDOWN,
                   absolute(down.x, dialog_test::kScreenWidth), absolute(down.y, dialog_test::kScreenHeight), 0, 0);
    in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE | in::MOUSEEVENTF_LEFTUP,
                   absolute(up.x, dialog_test::kScreenWidth), absolute(up.y, dialog_test::kScreenHeight), 0, 0);
  }
  static POINT okCentre() { return centreOf(dlg::okButtonRect(dlg::FrameKind::shell, dialog_test::kScreenWidth)); }
};

TEST_F(CaptionOkTest, OnlyAPressAndReleaseOnOkEndTheDialog) {
  const POINT ok = okCentre();
  const POINT caption{20, dlg::kShellBarHeight / 2};
  const POINT content{20, 100};
  const struct {
    const char* name;
    POINT down;
    POINT up;
    bool ends;
  } cases[] = {
      {"tap on ok", ok, ok, true},
      {"tap on the caption", caption, caption, false},
      {"tap in the dialog", content, content, false},
      {"pressed on ok, released on the caption", ok, caption, false},
      {"pressed on the caption, released on ok", caption, ok, false},
  };
  for (const auto& c : cases) {
    std::vector<WPARAM> commands;
    HWND dialog = dlg::createDialog(
        shellDialog({item(5, dialog_test::kEdit, 4, 4, WS_TABSTOP)}), nullptr,
        [&](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
          if (message == WM_COMMAND) commands.push_back(wParam);
          return 0;
        },
        0);
    ASSERT_NE(dialog, nullptr);
    stroke(c.down, c.up);
    pump(dialog);
    INT_PTR result = 0;
    EXPECT_EQ(dlg::dialogResult(dialog, result), c.ends) << c.name;
    EXPECT_EQ(commands, c.ends ? std::vector<WPARAM>{IDOK} : std::vector<WPARAM>{}) << c.name;
    EXPECT_EQ(device::captureWindow(), nullptr) << c.name;
    device::destroyWindow(dialog);
  }
}

TEST_F(CaptionOkTest, TheDialogProcedureCanKeepTheDialogOpen) {
  int refused = 0;
  HWND dialog = dlg::createDialog(
      shellDialog({}), nullptr,
      [&](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && wParam == IDOK) ++refused;
        return message == WM_COMMAND ? 1 : 0;
      },
      0);
  ASSERT_NE(dialog, nullptr);
  const POINT ok = okCentre();
  tap(ok.x, ok.y);
  pump(dialog);
  INT_PTR result = 0;
  EXPECT_EQ(refused, 1);
  EXPECT_FALSE(dlg::dialogResult(dialog, result));
}

TEST_F(CaptionOkTest, TappingOkEndsTheModalMainDialogWithIdOk) {
  HWND main = makeMainWindow(device::defWindowProc);
  dialog_test::Watchdog watchdog(main);
  const POINT ok = okCentre();
  tap(ok.x, ok.y);
  const INT_PTR result = dlg::dialogBox(ServerDialogTemplate(), main, nullptr, 0);
  EXPECT_FALSE(watchdog.fired());
  EXPECT_EQ(result, IDOK);
}

TEST_F(CaptionOkTest, OkOfADisabledDialogDoesNothing) {
  HWND dialog = dlg::createDialog(shellDialog({}), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  device::enableWindow(dialog, false);
  const POINT ok = okCentre();
  tap(ok.x, ok.y);
  pump(dialog);
  INT_PTR result = 0;
  EXPECT_FALSE(dlg::dialogResult(dialog, result));
}

}  // namespace
