// Modal dialogs: the dialog runs its own message loop and the caller gets
// its result when it ends.
#pragma once

#include "platform/dialogs/dialog.h"

namespace device::dialogs {

// The window that stands for the program: modal dialogs without an owner
// are owned by it (or by the modal dialog it is waiting for).
void setApplicationMainWindow(HWND hwnd);
HWND applicationMainWindow();

// Creates the dialog, disables its owner, shows and activates the dialog and
// runs a message loop (getMessage, isDialogMessage, dispatchMessage) until
// endDialog. Everything else keeps being dispatched, so messages posted to
// other windows, the owner included, are handled meanwhile. Then the owner
// is enabled and activated again and the dialog destroyed. A null owner
// means the application's main window, or, while that is disabled, the
// modal dialog that disabled it. Returns endDialog's result; -1 when the
// dialog cannot be created; 0 when WM_QUIT ended the loop first, in which
// case WM_QUIT is posted again for the loops outside.
INT_PTR dialogBox(const DialogTemplate& dialog, HWND owner, const DialogProcedure& procedure, LPARAM initParam);

namespace detail {
// dialogBox with exactly the given owner, null meaning none.
INT_PTR runModal(const DialogTemplate& dialog, HWND owner, const DialogProcedure& procedure, LPARAM initParam);
}  // namespace detail

}  // namespace device::dialogs
