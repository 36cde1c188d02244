// The "ok" button on the shell's top bar, which the dialog's own window
// paints and tracks. Internal to the dialogs library.
#pragma once

#include "platform/ui/window_types.h"

namespace device::dialogs::detail {

struct DialogState;

// The stylus on the caption's "ok": pressed and released on it sends
// WM_COMMAND IDOK to the dialog. True when the message was the shell's
// rather than the dialog procedure's.
bool trackCaptionOkButton(HWND dialog, DialogState& state, UINT message, LPARAM lParam);

}  // namespace device::dialogs::detail
