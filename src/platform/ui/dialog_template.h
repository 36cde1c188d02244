// Dialog templates as plain data: the dialog's frame and its controls in
// dialog units, in the order that is also the tab order. A template is read
// into this form first; creating the windows is the dialogs' own step.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window_types.h"

// The handheld shell's OK button in the caption, which ends the dialog with IDOK.
inline constexpr UINT WS_EX_CAPTIONOKBTN = 0x80000000;
inline constexpr UINT WS_EX_APPWINDOW = 0x00040000;

inline constexpr UINT DS_SETFONT = 0x0040;
inline constexpr UINT DS_CENTER = 0x0800;  // centred on the screen

namespace device {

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

}  // namespace device
