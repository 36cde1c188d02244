// Tab and Shift+Tab walk the enabled, visible tab stops in template order,
// wrapping around; a control that asks for Tab keeps it.
#include "platform/dialogs/tab_order.h"

#include <vector>

#include "dialog_test_support.h"
#include "platform/controls/control_messages.h"
#include "platform/dialogs/dialog.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"
#include "res/dialog_templates.h"

namespace {

namespace dlg = device::dialogs;
using dialog_test::DialogTest;
using dialog_test::Received;

class TabOrderTest : public DialogTest {
 protected:
  int focusedControl(HWND dialog) { return device::controlId(dlg::controlOf(dialog, device::focusWindow())); }

  struct Step {
    bool shift;
    int expected;
  };
  void walk(HWND dialog, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].shift) {
        pressWithShift(VK_TAB);
      } else {
        press(VK_TAB);
      }
      pump(dialog);
      EXPECT_EQ(focusedControl(dialog), steps[i].expected) << "step " << i;
    }
  }

  // 21 and 25 edits, 23 a button; 22 disabled, 24 hidden, 26 no tab stop.
  HWND makeDialog() {
    auto hidden = item(24, dialog_test::kEdit, 4, 40, WS_TABSTOP);
    hidden.style &= ~WS_VISIBLE;
    return dlg::createDialog(
        smallDialog({item(-1, dialog_test::kLabel, 4, 4, 0), item(21, dialog_test::kEdit, 4, 20, WS_TABSTOP),
                     item(22, dialog_test::kEdit, 36, 20, WS_TABSTOP | WS_DISABLED),
                     item(23, dialog_test::kButton, 68, 20, WS_TABSTOP), hidden,
                     item(25, dialog_test::kEdit, 36, 40, WS_TABSTOP), item(26, dialog_test::kEdit, 68, 40, 0)}),
        nullptr, nullptr, 0);
  }
};

TEST_F(TabOrderTest, TabAndShiftTabSkipDisabledHiddenAndNonStopsAndWrap) {
  HWND dialog = makeDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(focusedControl(dialog), 21);
  walk(dialog, {{false, 23}, {false, 25}, {false, 21}, {true, 25}, {true, 23}, {true, 21}, {true, 25}});
  device::enableWindow(device::dialogItem(dialog, 22), true);
  walk(dialog, {{false, 21}, {false, 22}, {true, 21}});
}

TEST_F(TabOrderTest, TheTabKeyAndItsCharacterNeverReachTheControlThatLosesFocus) {
  HWND dialog = makeDialog();
  ASSERT_NE(dialog, nullptr);
  HWND first = device::dialogItem(dialog, 21);
  takeReceived();
  press(VK_TAB);
  pump(dialog);
  // Only the release, which goes where the press moved the focus.
  EXPECT_EQ(takeReceived(), (std::vector<Received>{{device::dialogItem(dialog, 23), WM_KEYUP, VK_TAB}}));
  EXPECT_EQ(device::focusWindow(), device::dialogItem(dialog, 23));
  EXPECT_EQ(device::windowText(first), u"");
}

TEST_F(TabOrderTest, AControlThatWantsTabKeepsTheKeyAndTheFocus) {
  HWND dialog = dlg::createDialog(
      smallDialog({item(31, dialog_test::kTabber, 4, 4, WS_TABSTOP), item(32, dialog_test::kEdit, 40, 4, WS_TABSTOP)}),
      nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  HWND tabber = device::dialogItem(dialog, 31);
  ASSERT_EQ(device::focusWindow(), tabber);
  takeReceived();
  press(VK_TAB);
  pump(dialog);
  EXPECT_EQ(takeReceived(), (std::vector<Received>{
                                {tabber, WM_KEYDOWN, VK_TAB}, {tabber, WM_CHAR, u'\t'}, {tabber, WM_KEYUP, VK_TAB}}));
  EXPECT_EQ(device::focusWindow(), tabber);
}

TEST_F(TabOrderTest, MainDialogTabOrderSkipsTheDisabledConnectButton) {
  HWND dialog = dlg::createDialog(ServerDialogTemplate(), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(focusedControl(dialog), 1002);
  walk(dialog, {{false, 1000}, {false, 1005}, {false, 1002}, {true, 1005}, {true, 1000}});
  device::enableWindow(device::dialogItem(dialog, 1001), true);
  walk(dialog, {{false, 1005}, {false, 1001}, {false, 1002}});
}

TEST_F(TabOrderTest, NextDialogControlMessageMovesTheFocus) {
  HWND dialog = makeDialog();
  ASSERT_NE(dialog, nullptr);
  const struct {
    WPARAM wParam;
    LPARAM lParam;
    int expected;
  } steps[] = {
      {0, 0, 23},
      {0, 0, 25},
      {1, 0, 23},
      {reinterpret_cast<WPARAM>(device::dialogItem(dialog, 26)), 1, 26},  // a named control, tab stop or not
      {0, 0, 21},
  };
  for (const auto& s : steps) {
    device::sendMessage(dialog, WM_NEXTDLGCTL, s.wParam, s.lParam);
    EXPECT_EQ(focusedControl(dialog), s.expected);
  }
}

TEST_F(TabOrderTest, NextTabStopOfADialogWithoutTabStopsIsNull) {
  HWND dialog = dlg::createDialog(smallDialog({item(-1, dialog_test::kLabel, 4, 4, 0)}), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dlg::firstTabStop(dialog), nullptr);
  EXPECT_EQ(dlg::nextTabStop(dialog, nullptr, true), nullptr);
}

}  // namespace
