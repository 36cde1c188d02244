// How a dialog hands the focus to one of its controls.
#pragma once

#include "platform/ui/window_types.h"

namespace device::dialogs {

// Moves the focus to `control`; an edit field (one that answers
// DLGC_HASSETSEL) gets its whole text selected, so that typing replaces it.
// For the dialog's own moves (its first focus, Tab, WM_NEXTDLGCTL); a tap
// focuses the control directly and places the caret where it lands.
void focusControl(HWND control);

}  // namespace device::dialogs
