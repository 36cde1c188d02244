// The tab order of a dialog: its controls in template order (the order the
// children were created in), counting only enabled, visible WS_TABSTOP ones.
#pragma once

#include "platform/ui/window_types.h"

namespace device::dialogs {

// The dialog's own child that is `hwnd` or holds it (a combo box's edit
// belongs to the combo box); null when `hwnd` is not inside the dialog.
HWND controlOf(HWND dialog, HWND hwnd);

// Judged by the control's own style bits, so that a dialog that is not shown
// yet still has a first tab stop.
bool isTabStop(HWND control);

HWND firstTabStop(HWND dialog);
// The tab stop after (or before) the control that holds `from`, wrapping
// around; from the start (or the end) when `from` is not in the dialog. Null
// when the dialog has no tab stop.
HWND nextTabStop(HWND dialog, HWND from, bool backward);

}  // namespace device::dialogs
