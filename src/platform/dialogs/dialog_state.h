// What the dialog manager keeps for each dialog window, found by handle.
// Internal to the dialogs library.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/shell_buttons.h"

namespace device::dialogs::detail {

struct DialogState {
  DialogProcedure procedure;
  FrameKind frame = FrameKind::plain;
  std::thread::id thread;  // the one that created the window and runs its procedure
  // Set by endDialog, possibly from another thread; a modal loop polls them.
  std::atomic<bool> ended{false};
  std::atomic<INT_PTR> result{0};
  // The rest belongs to the window's thread.
  HWND savedFocus = nullptr;                      // given back when the dialog is activated again
  ShellButton pressedButton = ShellButton::none;  // the shell's button the stylus went down on
};

// Null for windows that are not dialogs (or no longer exist).
std::shared_ptr<DialogState> dialogState(HWND dialog);
void rememberDialogState(HWND dialog, std::shared_ptr<DialogState> state);
void forgetDialogState(HWND dialog);

// A dialog that holds the focus notes it, to get it back when it is
// activated again after another window took the focus.
void noteFocusOfDialogs();

}  // namespace device::dialogs::detail
