// The procedure of dialog windows: the shell's part, the dialog procedure,
// then the default handling of dialog messages.
#pragma once

#include "platform/ui/window_types.h"

namespace device::dialogs {

// The default handling of dialog messages: WM_COMMAND IDOK and IDCANCEL (as
// commands, notification code 0) end the dialog with that result; WM_CLOSE
// is IDCANCEL; WM_NEXTDLGCTL moves the focus; DM_GETDEFID names the control
// that answers WM_GETDLGCODE with DLGC_DEFPUSHBUTTON; activation, or the
// focus given to the dialog itself, passes the focus back to the control
// that had it (or to the first tab stop).
LRESULT defDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace detail {
struct DialogState;
// The class procedure of dialog windows.
LRESULT dialogWindowProcedure(DialogState& state, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace detail

}  // namespace device::dialogs
