// The dialog manager: the keys that move around a dialog and end it, taken
// out of the message stream before they reach a control.
#pragma once

#include "platform/ui/message_queue.h"

namespace device::dialogs {

// Handles `message` for `dialog` when it is a key the dialog acts on:
//   Tab / Shift+Tab  next / previous enabled, visible tab stop, wrapping
//   Enter            the focused push button, else the default push button
//                    (DM_GETDEFID), else WM_COMMAND IDOK
//   Escape           WM_COMMAND IDCANCEL
// unless the control with the focus asks for the key through WM_GETDLGCODE
// (DLGC_WANTALLKEYS, or DLGC_WANTTAB for Tab). The characters those keys
// type are taken out too. Everything else, arrows and Space included, is
// left to the control. True when the message was dealt with and must not be
// dispatched.
bool isDialogMessage(HWND dialog, const Message& message);

}  // namespace device::dialogs
