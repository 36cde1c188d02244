// Default handling of the messages a dialog procedure leaves alone.
#include <optional>

#include "dialog_test_support.h"
#include "platform/controls/control_messages.h"
#include "platform/dialogs/dialog.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"

namespace {

namespace dlg = device::dialogs;
namespace ctl = device::controls;
using dialog_test::DialogTest;

class DialogDefaultTest : public DialogTest {};

WPARAM command(int id, int code) {
  return static_cast<WPARAM>((static_cast<unsigned>(code) << 16) | static_cast<unsigned>(id));
}

TEST_F(DialogDefaultTest, WhichMessagesEndTheDialog) {
  const struct {
    const char* name;
    UINT message;
    WPARAM wParam;
    std::optional<INT_PTR> result;
  } cases[] = {
      {"IDOK command", WM_COMMAND, command(IDOK, ctl::BN_CLICKED), IDOK},
      {"IDCANCEL command", WM_COMMAND, command(IDCANCEL, ctl::BN_CLICKED), IDCANCEL},
      {"close", WM_CLOSE, 0, IDCANCEL},
      {"a change in a control with id 1", WM_COMMAND, command(IDOK, ctl::EN_CHANGE), std::nullopt},
      {"another control's command", WM_COMMAND, command(1005, ctl::BN_CLICKED), std::nullopt},
  };
  for (const auto& c : cases) {
    HWND dialog = dlg::createDialog(smallDialog({item(5, dialog_test::kEdit, 4, 4, WS_TABSTOP)}), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    device::sendMessage(dialog, c.message, c.wParam, 0);
    INT_PTR result = 0;
    EXPECT_EQ(dlg::dialogResult(dialog, result), c.result.has_value()) << c.name;
    if (c.result) {
      EXPECT_EQ(result, *c.result) << c.name;
    }
    // Ending is the modal loop's business; the window is still there.
    EXPECT_TRUE(device::isWindow(dialog)) << c.name;
    device::destroyWindow(dialog);
  }
}

TEST_F(DialogDefaultTest, FocusOnTheDialogItselfGoesToTheControlThatHadIt) {
  HWND dialog = dlg::createDialog(
      smallDialog({item(5, dialog_test::kEdit, 4, 4, WS_TABSTOP), item(6, dialog_test::kEdit, 40, 4, WS_TABSTOP)}),
      nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  device::setFocus(device::dialogItem(dialog, 6));
  HWND other = makeMainWindow(device::defWindowProc);  // takes the activation
  EXPECT_EQ(device::activeWindow(), other);
  device::setFocus(other);
  device::setFocus(dialog);
  EXPECT_EQ(device::controlId(device::focusWindow()), 6);
  // The saved control disabled meanwhile: the first tab stop instead.
  device::setFocus(other);
  device::enableWindow(device::dialogItem(dialog, 6), false);
  device::setActiveWindow(dialog);
  EXPECT_EQ(device::controlId(device::focusWindow()), 5);
}

TEST_F(DialogDefaultTest, EndDialogIsForDialogsOnly) {
  HWND plain = makeMainWindow(device::defWindowProc);
  EXPECT_FALSE(dlg::endDialog(plain, IDOK));
  INT_PTR result = 0;
  EXPECT_FALSE(dlg::dialogResult(plain, result));
  EXPECT_EQ(dlg::dialogContentOrigin(plain).y, 0);
}

}  // namespace
