// Dialog templates as plain data: the dialog's frame and its controls in
// dialog units, in the order that is also the tab order. A template is read
// into this form first; creating the windows is a separate step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window_types.h"

using INT_PTR = std::intptr_t;

// The handheld shell's OK button in the caption, which ends the dialog with IDOK.
inline constexpr UINT WS_EX_CAPTIONOKBTN = 0x80000000;
inline constexpr UINT WS_EX_APPWINDOW = 0x00040000;

inline constexpr UINT DS_SETFONT = 0x0040;
inline constexpr UINT DS_CENTER = 0x0800;  // centred on the screen

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

inline constexpr unsigned MB_OK = 0x0000;

// Soft input panel preferences.
inline constexpr int SIP_UP = 0;
inline constexpr int SIP_DOWN = 1;

// wParam: the control to focus when lParam is nonzero, otherwise 0 for the
// next tab stop and nonzero for the previous one.
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
// Answers MAKELONG(id, DC_HASDEFID) when the dialog has a default push button.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DC_HASDEFID = 0x534B;

namespace device::dialogs {

struct DialogItem {
  int id = 0;
  std::u16string className;  // u"STATIC", u"BUTTON", u"EDIT", u"LISTBOX", u"COMBOBOX"
  std::u16string text;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT style = 0;
};

struct DialogTemplate {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT style = 0;
  UINT exStyle = 0;
  std::u16string caption;
  std::u16string fontName;
  int pointSize = 0;
  std::vector<DialogItem> items;
};

}  // namespace device::dialogs
