// The dialog's own moves of the focus into an edit field (its first focus,
// Tab, WM_NEXTDLGCTL) select the whole text, so that typing replaces it; a
// tap puts the caret where it lands.
#include <string>
#include <utility>

#include "dialog_test_support.h"
#include "platform/controls/control_messages.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_codes.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "res/dialog_templates.h"

namespace {

namespace dlg = device::dialogs;
namespace ctl = device::controls;
using dialog_test::DialogTest;

constexpr int kNameId = 1000;
constexpr int kHostId = 1001;

class DialogFocusTest : public DialogTest {
 protected:
  // The client entry dialog with both fields filled in, as the program opens it.
  HWND openFilled() {
    HWND dialog = dlg::createDialog(
        ClientDialogTemplate(), nullptr,
        [](HWND d, UINT message, WPARAM, LPARAM) -> INT_PTR {
          if (message != WM_INITDIALOG) return 0;
          device::setWindowText(device::dialogItem(d, kNameId), u"office");
          device::setWindowText(device::dialogItem(d, kHostId), u"10.0.0.7");
          return 1;  // the dialog places the focus
        },
        0);
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  static std::pair<std::uint32_t, std::uint32_t> Selection(HWND edit) {
    std::uint32_t start = 99, end = 99;
    device::sendMessage(edit, ctl::EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
};

TEST_F(DialogFocusTest, FirstFocusSelectsTheWholeTextAndTypingReplacesIt) {
  HWND dialog = openFilled();
  HWND name = device::dialogItem(dialog, kNameId);
  ASSERT_EQ(device::focusWindow(), name);
  EXPECT_EQ(Selection(name), std::make_pair(0u, 6u));
  press('H');
  press('Q');
  pump(dialog);
  EXPECT_EQ(device::windowText(name), u"hq");
}

TEST_F(DialogFocusTest, TabAndNextControlSelectTheWholeText) {
  HWND dialog = openFilled();
  HWND name = device::dialogItem(dialog, kNameId);
  HWND host = device::dialogItem(dialog, kHostId);
  press(VK_TAB);
  pump(dialog);
  ASSERT_EQ(device::focusWindow(), host);
  EXPECT_EQ(Selection(host), std::make_pair(0u, 8u));

  device::sendMessage(name, ctl::EM_SETSEL, 2, 2);
  device::sendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(name), 1);
  ASSERT_EQ(device::focusWindow(), name);
  EXPECT_EQ(Selection(name), std::make_pair(0u, 6u));
}

TEST_F(DialogFocusTest, ATapPutsTheCaretWhereItLandsWithNothingSelected) {
  HWND dialog = openFilled();
  HWND host = device::dialogItem(dialog, kHostId);
  const RECT r = device::windowRect(host);
  tap(r.right - 2, (r.top + r.bottom) / 2);  // past the end of the text
  pump(dialog);
  ASSERT_EQ(device::focusWindow(), host);
  EXPECT_EQ(Selection(host), std::make_pair(8u, 8u));
  press('1');
  pump(dialog);
  EXPECT_EQ(device::windowText(host), u"10.0.0.71");
}

}  // namespace
