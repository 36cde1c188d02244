// The soft input panel: raised and lowered by the program or the menu bar's
// keyboard button, resting on the menu bar, typing into the focused control
// without taking the focus or the activation.
#include "platform/dialogs/soft_input_panel.h"

#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/dialogs/sip_layout.h"
#include "platform/ui/input.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "res/dialog_templates.h"

namespace {

namespace dlg = device::dialogs;
using dialog_test::DialogTest;

class SoftInputPanelTest : public DialogTest {
 protected:
  // Taps the key with the label on the panel, wherever the panel lies.
  void tapKey(HWND panel, std::u16string_view label) {
    const dlg::SipKey* key = dlg::sipKeyLabelled(label);
    ASSERT_NE(key, nullptr);
    const RECT r = dlg::sipKeyRect(*key, device::clientRect(panel).right);
    POINT centre = centreOf(r);
    device::clientToScreen(panel, centre);
    tap(centre.x, centre.y);
  }
  // Stylus down at one point and up at another.
  static void stroke(POINT down, POINT up) {
    namespace in = device::input;
    auto absolute = [](int pixel, int size) { return (pixel * 65536 + size - 1) / size; };
    const int width = dialog_test::kScreenWidth, height = dialog_test::kScreenHeight;
    in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE | in::MOUSEEVENTF_LEFTDOWN, absolute(down.x, width),
                   absolute(down.y, height), 0, 0);
    in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE | in::MOUSEEVENTF_LEFTUP, absolute(up.x, width),
                   absolute(up.y, height), 0, 0);
  }
};

TEST_F(SoftInputPanelTest, RaisedPanelRestsOnTheMenuBarAndLoweredItHides) {
  HWND dialog = dlg::createDialog(ClientDialogTemplate(), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dlg::softInputPanel(dialog), nullptr);
  EXPECT_TRUE(dlg::sipPreference(dialog, SIP_UP));
  HWND panel = dlg::softInputPanel(dialog);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(device::isWindowVisible(panel));
  const RECT r = device::windowRect(panel);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, dialog_test::kScreenWidth);
  EXPECT_EQ(r.bottom, dialog_test::kScreenHeight - dlg::kShellBarHeight);
  EXPECT_EQ(r.bottom - r.top, dlg::kSipHeight);
  // A control asks for the panel with its own window just as well.
  EXPECT_TRUE(dlg::sipPreference(device::dialogItem(dialog, 1001), SIP_DOWN));
  EXPECT_FALSE(device::isWindowVisible(panel));
  EXPECT_TRUE(dlg::sipPreference(dialog, SIP_UP));
  EXPECT_EQ(dlg::softInputPanel(dialog), panel);
  EXPECT_TRUE(device::isWindowVisible(panel));
  EXPECT_FALSE(dlg::sipPreference(dialog, 7));
  EXPECT_FALSE(dlg::sipPreference(nullptr, SIP_UP));
}

TEST_F(SoftInputPanelTest, TappedKeysTypeIntoTheFocusedEditAndLeaveFocusAndActivation) {
  HWND dialog = dlg::createDialog(ClientDialogTemplate(), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dlg::sipPreference(dialog, SIP_UP));
  HWND panel = dlg::softInputPanel(dialog);
  HWND name = device::dialogItem(dialog, 1000);
  ASSERT_EQ(device::focusWindow(), name);
  const struct {
    const char16_t* key;
    const char16_t* text;
  } steps[] = {
      {u"h", u"h"},        {u"i", u"hi"},        {u":", u"hi:"},     {u"5", u"hi:5"},         {u"\u21E7", u"hi:5"},
      {u"a", u"hi:5A"},    {u"b", u"hi:5Ab"},    {u".", u"hi:5Ab."}, {u"space", u"hi:5Ab. "}, {u"\u2190", u"hi:5Ab."},
      {u"@", u"hi:5Ab.@"}, {u"_", u"hi:5Ab.@_"},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const auto& s = steps[i];
    tapKey(panel, s.key);
    pump(dialog);
    EXPECT_EQ(device::windowText(name), s.text) << "step " << i;
    EXPECT_EQ(device::focusWindow(), name);
    EXPECT_EQ(device::activeWindow(), dialog);
  }
  INT_PTR result = 0;
  EXPECT_FALSE(dlg::dialogResult(dialog, result));
  tapKey(panel, u"\u21B5");
  pump(dialog);
  ASSERT_TRUE(dlg::dialogResult(dialog, result));
  EXPECT_EQ(result, IDOK);
}

TEST_F(SoftInputPanelTest, ALoweredPanelTypesNothing) {
  HWND dialog = dlg::createDialog(ClientDialogTemplate(), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dlg::sipPreference(dialog, SIP_UP));
  HWND panel = dlg::softInputPanel(dialog);
  ASSERT_TRUE(dlg::sipPreference(dialog, SIP_DOWN));
  tapKey(panel, u"q");
  pump(dialog);
  EXPECT_EQ(device::windowText(device::dialogItem(dialog, 1000)), u"");
}

// As the client entry dialog does it: the panel goes up in WM_INITDIALOG and
// the name is typed on it while the modal loop runs.
TEST_F(SoftInputPanelTest, TypingOnThePanelInTheModalClientDialog) {
  HWND main = makeMainWindow(device::defWindowProc);
  dialog_test::Watchdog watchdog(main);
  std::u16string name;
  const INT_PTR result = dlg::dialogBox(
      ClientDialogTemplate(), main,
      [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
          dlg::sipPreference(dialog, SIP_UP);
          for (const char16_t* key : {u"p", u"c", u"\u21B5"}) tapKey(dlg::softInputPanel(dialog), key);
        }
        if (message == WM_COMMAND && wParam == IDOK) name = device::windowText(device::dialogItem(dialog, 1000));
        return 0;
      },
      0);
  EXPECT_FALSE(watchdog.fired());
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(name, u"pc");
}

TEST_F(SoftInputPanelTest, KeysGoToWhicheverControlHasTheFocus) {
  HWND dialog = dlg::createDialog(ClientDialogTemplate(), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dlg::sipPreference(dialog, SIP_UP));
  HWND host = device::dialogItem(dialog, 1001);
  tapCentreOf(device::windowRect(host));
  pump(dialog);
  ASSERT_EQ(device::focusWindow(), host);
  for (const char16_t* key : {u"1", u".", u"2", u":", u"9"}) tapKey(dlg::softInputPanel(dialog), key);
  pump(dialog);
  EXPECT_EQ(device::windowText(host), u"1.2:9");
  EXPECT_EQ(device::windowText(device::dialogItem(dialog, 1000)), u"");
  EXPECT_EQ(device::focusWindow(), host);
}

// The keyboard button in the middle of every shell dialog's menu bar: a tap
// raises the panel and the next lowers it, without moving the focus or the
// activation; a press that slides off the button does nothing.
TEST_F(SoftInputPanelTest, TheMenuBarsKeyboardButtonRaisesAndLowersThePanel) {
  const RECT button =
      dlg::keyboardButtonRect(dlg::FrameKind::shell, dialog_test::kScreenWidth, dialog_test::kScreenHeight);
  const POINT centre = centreOf(button);
  ASSERT_GT(button.left, dialog_test::kScreenWidth / 4);
  ASSERT_GE(button.top, dialog_test::kScreenHeight - dlg::kShellBarHeight);
  for (const device::DialogTemplate* t : {&ServerDialogTemplate(), &ClientsDialogTemplate(), &ClientDialogTemplate()}) {
    HWND dialog = dlg::createDialog(*t, nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    const HWND focus = device::focusWindow();
    stroke(centre, {centre.x, button.top - 20});
    pump(dialog);
    EXPECT_EQ(dlg::softInputPanel(dialog), nullptr);
    EXPECT_EQ(device::captureWindow(), nullptr);
    for (const bool up : {true, false, true, false}) {
      tap(centre.x, centre.y);
      pump(dialog);
      HWND panel = dlg::softInputPanel(dialog);
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(device::isWindowVisible(panel), up);
      EXPECT_EQ(device::focusWindow(), focus);
      EXPECT_EQ(device::activeWindow(), dialog);
      EXPECT_EQ(device::captureWindow(), nullptr);
    }
    device::destroyWindow(dialog);
  }
}

TEST_F(SoftInputPanelTest, ThePanelTheButtonRaisedTypesIntoTheFocusedEdit) {
  HWND dialog = dlg::createDialog(ClientDialogTemplate(), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  HWND name = device::dialogItem(dialog, 1000);
  ASSERT_EQ(device::focusWindow(), name);
  const POINT button =
      centreOf(dlg::keyboardButtonRect(dlg::FrameKind::shell, dialog_test::kScreenWidth, dialog_test::kScreenHeight));
  tap(button.x, button.y);
  pump(dialog);
  HWND panel = dlg::softInputPanel(dialog);
  ASSERT_NE(panel, nullptr);
  for (const char16_t* key : {u"p", u"d", u"a", u"1"}) tapKey(panel, key);
  pump(dialog);
  EXPECT_EQ(device::windowText(name), u"pda1");
  EXPECT_EQ(device::focusWindow(), name);
  tap(button.x, button.y);
  pump(dialog);
  EXPECT_FALSE(device::isWindowVisible(panel));
  tapKey(panel, u"q");
  pump(dialog);
  EXPECT_EQ(device::windowText(name), u"pda1");
}

TEST_F(SoftInputPanelTest, KeysCoverThePanelRowByRowWithoutOverlap) {
  const int width = dialog_test::kScreenWidth;
  std::vector<int> covered(static_cast<std::size_t>(width * dlg::kSipHeight), 0);
  for (const dlg::SipKey& key : dlg::sipKeys()) {
    const RECT r = dlg::sipKeyRect(key, width);
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) ++covered[static_cast<std::size_t>(y * width + x)];
    }
    EXPECT_EQ(dlg::sipKeyAt(centreOf(r), width), &key);
  }
  for (int c : covered) ASSERT_EQ(c, 1);
}

}  // namespace
