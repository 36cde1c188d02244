#include "res/dialog_templates.h"

#include <array>
#include <utility>
#include <vector>

#include "res/resource_ids.h"

namespace {

using device::DialogItem;
using device::DialogTemplate;

// All three are full-screen shell dialogs: WS_POPUP, WS_VISIBLE, WS_CAPTION,
// WS_SYSMENU and DS_SETFONT, with the caption's OK button and a taskbar entry.
constexpr UINT kDialogStyle = 0x90C80040;
constexpr UINT kDialogExStyle = 0x80040000;

// Child and visible, and then:
constexpr UINT kLabel = 0x50020000;      // WS_GROUP, left-aligned static text
constexpr UINT kButton = 0x50010000;     // WS_TABSTOP push button
constexpr UINT kEntryEdit = 0x50810080;  // WS_BORDER, WS_TABSTOP, ES_AUTOHSCROLL

DialogTemplate shellDialog(std::vector<DialogItem> items) {
  DialogTemplate dialog;
  dialog.cx = 130;
  dialog.cy = 125;
  dialog.style = kDialogStyle;
  dialog.exStyle = kDialogExStyle;
  dialog.caption = u"LumivueServer";
  dialog.fontName = u"System";
  dialog.pointSize = 8;
  dialog.items = std::move(items);
  return dialog;
}

}  // namespace

const DialogTemplate& ServerDialogTemplate() {
  static const DialogTemplate dialog = shellDialog({
      {IDC_STATIC, u"STATIC", u"State:", 7, 7, 116, 8, kLabel},
      {IDC_SERVER_STATE, u"STATIC", u"", 7, 16, 116, 8, kLabel},
      {IDC_STATIC, u"STATIC", u"Client-IP:", 7, 31, 116, 8, kLabel},
      // Disabled until the chooser reports a change.
      {IDC_SERVER_CONNECT, u"BUTTON", u"&Connect to Listening Client", 7, 57, 116, 14, 0x58010000},
      // Read-only multi-line list of the device's addresses.
      {IDC_SERVER_ADDRESSES, u"EDIT", u"", 7, 87, 116, 31, 0x50810884},
      {IDC_STATIC, u"STATIC", u"Local IP-Addresses:", 7, 78, 116, 8, kLabel},
      // Sorted drop-down combo box with a scroll bar; the height is the dropped list's.
      {IDC_SERVER_CLIENTS, u"COMBOBOX", u"", 7, 43, 94, 75, 0x50210102},
      {IDC_SERVER_EDIT_CLIENTS, u"BUTTON", u"...", 104, 43, 19, 11, kButton},
  });
  return dialog;
}

const DialogTemplate& ClientsDialogTemplate() {
  static const DialogTemplate dialog = shellDialog({
      {IDC_STATIC, u"STATIC", u"Clients:", 7, 7, 116, 8, kLabel},
      // WS_BORDER, WS_VSCROLL, WS_TABSTOP; sorted, notifying, any height.
      {IDC_CLIENTS_LIST, u"LISTBOX", u"", 7, 18, 116, 84, 0x50A10103},
      {IDC_CLIENTS_EDIT, u"BUTTON", u"Edit...", 7, 104, 34, 14, kButton},
      {IDC_CLIENTS_ADD, u"BUTTON", u"Add..", 48, 104, 34, 14, kButton},
      {IDC_CLIENTS_DELETE, u"BUTTON", u"Delete", 89, 104, 34, 14, kButton},
  });
  return dialog;
}

const DialogTemplate& ClientDialogTemplate() {
  static const DialogTemplate dialog = shellDialog({
      {IDC_STATIC, u"STATIC", u"Name:", 7, 7, 116, 8, kLabel},
      {IDC_CLIENT_NAME, u"EDIT", u"", 7, 19, 116, 14, kEntryEdit},
      {IDC_STATIC, u"STATIC", u"Host:", 7, 40, 116, 8, kLabel},
      {IDC_CLIENT_HOST, u"EDIT", u"", 7, 52, 116, 14, kEntryEdit},
      {IDC_STATIC, u"STATIC", u"For a port other then 1024, please specify HOST:PORT (e.g. 192.168.0.1:5012)", 7, 70,
       116, 48, kLabel},
  });
  return dialog;
}

std::span<const device::DialogResource> ProgramDialogs() {
  static const std::array<device::DialogResource, 3> table = {{
      {IDD_SERVER_DIALOG, &ServerDialogTemplate()},
      {IDD_CLIENTS, &ClientsDialogTemplate()},
      {IDD_CLIENT, &ClientDialogTemplate()},
  }};
  return table;
}
