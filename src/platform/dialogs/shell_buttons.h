// The buttons on the shell's bars, which the dialog's own window paints and
// tracks: "ok" on the top bar, and the keyboard button on the menu bar.
// Internal to the dialogs library.
#pragma once

#include "platform/ui/window_types.h"

namespace device::dialogs::detail {

struct DialogState;

enum class ShellButton { none, ok, keyboard };

// The stylus on the shell's buttons: pressed and released on the same one,
// "ok" sends WM_COMMAND IDOK to the dialog and the keyboard button raises the
// soft input panel, or lowers it when it is up. True when the message was
// the shell's rather than the dialog procedure's.
bool trackShellButtons(HWND dialog, DialogState& state, UINT message, LPARAM lParam);

}  // namespace device::dialogs::detail
