// What each control asks of the dialog's keys (WM_GETDLGCODE).
#include "control_test_support.h"

namespace controls_test {
namespace {

using DialogCodesTest = ControlTest;

TEST_F(DialogCodesTest, EachControlAnswersForItsKind) {
  const struct {
    const char16_t* className;
    UINT style;
    LRESULT code;
  } cases[] = {
      {u"STATIC", SS_LEFT, DLGC_STATIC},
      {u"BUTTON", BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {u"BUTTON", BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {u"EDIT", ES_AUTOHSCROLL, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
      {u"EDIT", ES_MULTILINE | ES_READONLY, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
      {u"LISTBOX", LBS_SORT | LBS_NOTIFY, DLGC_WANTARROWS | DLGC_WANTCHARS},
      {u"COMBOBOX", CBS_DROPDOWN, DLGC_WANTARROWS | DLGC_WANTCHARS},
  };
  for (const auto& c : cases) {
    HWND control = Create(c.className, u"", c.style, {10, 10, 100, 30}, 5);
    EXPECT_EQ(Send(control, WM_GETDLGCODE), c.code) << std::string(c.className, c.className + 6) << " " << c.style;
    device::destroyWindow(control);
  }
}

TEST_F(DialogCodesTest, ComboFieldTakesTheFocusAndAllKeysOnlyWhileDropped) {
  HWND combo = Create(u"COMBOBOX", u"", CBS_DROPDOWN, {10, 10, 100, 100}, 5);
  device::setFocus(combo);
  HWND field = device::focusWindow();
  ASSERT_NE(field, combo);
  EXPECT_EQ(device::parentOf(field), combo);
  EXPECT_EQ(Send(field, WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
  Send(combo, CB_SHOWDROPDOWN, 1);
  EXPECT_EQ(Send(field, WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS);
  Key(static_cast<std::uint8_t>(VK_ESCAPE));
  EXPECT_EQ(Send(combo, CB_GETDROPPEDSTATE), 0);
  EXPECT_EQ(Send(field, WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

}  // namespace
}  // namespace controls_test
