// Enter and Escape: the dialog manager turns them into commands unless the
// focused control asks for them, and default handling ends the dialog.
#include <optional>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "platform/controls/control_messages.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"
#include "res/dialog_templates.h"

namespace {

namespace dlg = device::dialogs;
namespace ctl = device::controls;
using dialog_test::DialogTest;
using dialog_test::Received;

class DialogKeysTest : public DialogTest {
 protected:
  // Records every command; ends the dialog with the id of any command other
  // than IDOK and IDCANCEL, which are left to the default handling.
  dlg::DialogProcedure recorder() {
    return [this](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
      if (message != WM_COMMAND) return 0;
      const auto id = static_cast<int>(wParam & 0xFFFF);
      m_commands.push_back(id);
      if (id == IDOK || id == IDCANCEL) return 0;
      dlg::endDialog(dialog, id);
      return 1;
    };
  }
  std::vector<int> m_commands;
};

constexpr int kEditId = 41, kGreedyId = 42, kButtonId = 43, kDefaultId = 44;

TEST_F(DialogKeysTest, EnterAndEscapeByWhatTheFocusedControlAndTheButtonsSay) {
  const auto edit = item(kEditId, dialog_test::kEdit, 4, 4, WS_TABSTOP);
  const auto greedy = item(kGreedyId, dialog_test::kGreedy, 4, 4, WS_TABSTOP);
  const auto button = item(kButtonId, dialog_test::kButton, 40, 4, WS_TABSTOP);
  const auto defaultButton = item(kDefaultId, dialog_test::kButton, 40, 20, WS_TABSTOP | ctl::BS_DEFPUSHBUTTON);
  auto disabledDefault = defaultButton;
  disabledDefault.style |= WS_DISABLED;
  const auto cancelButton = item(IDCANCEL, dialog_test::kButton, 40, 36, WS_TABSTOP);
  auto disabledCancel = cancelButton;
  disabledCancel.style |= WS_DISABLED;

  const struct {
    const char* name;
    std::vector<device::DialogItem> items;
    int focus;
    std::uint8_t key;
    std::vector<int> commands;
    std::optional<INT_PTR> result;
    bool controlGetsKey;
  } cases[] = {
      {"Enter in an edit, no default button", {edit}, kEditId, VK_RETURN, {IDOK}, IDOK, false},
      {"Escape in an edit", {edit}, kEditId, VK_ESCAPE, {IDCANCEL}, IDCANCEL, false},
      {"Enter with a default button", {edit, defaultButton}, kEditId, VK_RETURN, {kDefaultId}, kDefaultId, false},
      {"Enter on a focused push button",
       {edit, button, defaultButton},
       kButtonId,
       VK_RETURN,
       {kButtonId},
       kButtonId,
       false},
      {"Enter with the default button disabled", {edit, disabledDefault}, kEditId, VK_RETURN, {}, std::nullopt, false},
      {"Escape with a Cancel button", {edit, cancelButton}, kEditId, VK_ESCAPE, {IDCANCEL}, IDCANCEL, false},
      {"Escape with the Cancel button disabled", {edit, disabledCancel}, kEditId, VK_ESCAPE, {}, std::nullopt, false},
      {"Enter in a control that wants all keys", {greedy}, kGreedyId, VK_RETURN, {}, std::nullopt, true},
      {"Escape in a control that wants all keys", {greedy}, kGreedyId, VK_ESCAPE, {}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_commands.clear();
    HWND dialog = dlg::createDialog(smallDialog(c.items), nullptr, recorder(), 0);
    ASSERT_NE(dialog, nullptr);
    HWND focus = device::dialogItem(dialog, c.focus);
    device::setFocus(focus);
    takeReceived();
    press(c.key);
    pump(dialog);
    EXPECT_EQ(m_commands, c.commands);
    INT_PTR result = 0;
    EXPECT_EQ(dlg::dialogResult(dialog, result), c.result.has_value());
    if (c.result) {
      EXPECT_EQ(result, *c.result);
    }
    std::vector<Received> pressed;
    for (const Received& r : takeReceived()) {
      if (r.message != WM_KEYUP) pressed.push_back(r);
    }
    const char16_t character = c.key == VK_RETURN ? u'\r' : 0x1B;
    const std::vector<Received> expected =
        c.controlGetsKey ? std::vector<Received>{{focus, WM_KEYDOWN, c.key}, {focus, WM_CHAR, character}}
                         : std::vector<Received>{};
    EXPECT_EQ(pressed, expected);
    device::destroyWindow(dialog);
  }
}

TEST_F(DialogKeysTest, TheDialogProcedureCanNameTheDefaultButton) {
  HWND dialog = dlg::createDialog(
      smallDialog({item(kEditId, dialog_test::kEdit, 4, 4, WS_TABSTOP),
                   item(kButtonId, dialog_test::kButton, 40, 4, WS_TABSTOP)}),
      nullptr,
      [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == DM_GETDEFID) return (INT_PTR{DC_HASDEFID} << 16) | kButtonId;
        return recorder()(hwnd, message, wParam, lParam);
      },
      0);
  ASSERT_NE(dialog, nullptr);
  press(VK_RETURN);
  pump(dialog);
  EXPECT_EQ(m_commands, std::vector<int>{kButtonId});
}

TEST_F(DialogKeysTest, DefaultButtonIdFromTheButtonStyle) {
  HWND dialog = dlg::createDialog(
      smallDialog({item(kButtonId, dialog_test::kButton, 4, 4, WS_TABSTOP),
                   item(kDefaultId, dialog_test::kButton, 40, 4, WS_TABSTOP | ctl::BS_DEFPUSHBUTTON)}),
      nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(device::sendMessage(dialog, DM_GETDEFID, 0, 0), (LRESULT{DC_HASDEFID} << 16) | kDefaultId);
  HWND plain =
      dlg::createDialog(smallDialog({item(kButtonId, dialog_test::kButton, 4, 4, WS_TABSTOP)}), nullptr, nullptr, 0);
  EXPECT_EQ(device::sendMessage(plain, DM_GETDEFID, 0, 0), 0);
}

TEST_F(DialogKeysTest, InjectedKeysEndTheModalClientDialog) {
  HWND main = makeMainWindow(device::defWindowProc);
  const struct {
    const char* name;
    std::vector<std::uint8_t> keys;
    INT_PTR result;
    std::u16string name1000;  // what the Name edit held when the dialog ended
  } cases[] = {
      {"typed, then Enter", {'A', 'B', VK_RETURN}, IDOK, u"ab"},
      {"typed, then Escape", {'X', VK_ESCAPE}, IDCANCEL, u"x"},
      {"Enter at once", {VK_RETURN}, IDOK, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_test::Watchdog watchdog(main);
    for (std::uint8_t key : c.keys) press(key);
    std::u16string typed = u"unset";
    const INT_PTR result = dlg::dialogBox(
        ClientDialogTemplate(), main,
        [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
          const auto id = static_cast<int>(wParam & 0xFFFF);
          if (message == WM_COMMAND && (id == IDOK || id == IDCANCEL))
            typed = device::windowText(device::dialogItem(dialog, 1000));
          return 0;
        },
        0);
    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(typed, c.name1000);
  }
}

TEST_F(DialogKeysTest, SpaceAndEnterClickTheFocusedPushButton) {
  for (std::uint8_t key : {std::uint8_t{VK_SPACE}, std::uint8_t{VK_RETURN}}) {
    m_commands.clear();
    HWND dialog = dlg::createDialog(ClientsDialogTemplate(), nullptr, recorder(), 0);
    ASSERT_NE(dialog, nullptr);
    // Injected events are routed to the focus as they are taken off the
    // queue, all before the messages they turn into: Tab must have moved the
    // focus before the next key is injected.
    press(VK_TAB);  // from the list to "Edit..."
    pump(dialog);
    press(key);
    pump(dialog);
    EXPECT_EQ(m_commands, std::vector<int>{1005}) << int{key};
    device::destroyWindow(dialog);
  }
}

}  // namespace
