// Dialogs: a top-level window made from a template, its controls created as
// children in template order, and a dialog procedure that sees each message
// before the default dialog handling does.
#pragma once

#include <functional>

#include "platform/dialogs/dialog_codes.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/window_types.h"

namespace device::dialogs {

// Returns nonzero when it handled the message; that value is then the
// message's result. For WM_INITDIALOG it answers whether the focus should go
// to the first tab stop.
using DialogProcedure = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

inline constexpr char16_t kDialogClassName[] = u"Dialog";

// Creates the dialog and its controls (with the templates' ids, styles and
// texts; the template's font is the system font, the only one there is),
// then sends WM_INITDIALOG with the first tab stop and `initParam`; when that
// answers nonzero the focus goes to the first enabled, visible tab stop.
// With WS_VISIBLE the dialog is then shown and activated. `owner` (any
// window of it) owns the dialog. Null when the window or one of its controls
// cannot be created.
HWND createDialog(const DialogTemplate& dialog, HWND owner, const DialogProcedure& procedure, LPARAM initParam);

// Ends the dialog with `result`: a modal loop running it returns. Usable
// from any thread. False when `dialog` is not a dialog.
bool endDialog(HWND dialog, INT_PTR result);
// True, with the result, once the dialog has been ended.
bool dialogResult(HWND dialog, INT_PTR& result);
bool isDialog(HWND hwnd);

// Where the template's (0, 0) lies in the dialog's client area: below the
// caption or the shell's top bar.
POINT dialogContentOrigin(HWND dialog);

namespace detail {
// createDialog without showing the dialog; a modal loop shows it once the
// owner is disabled.
HWND createHiddenDialog(const DialogTemplate& dialog, HWND owner, const DialogProcedure& procedure, LPARAM initParam);
}  // namespace detail

}  // namespace device::dialogs
