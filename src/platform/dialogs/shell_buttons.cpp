#include "platform/dialogs/shell_buttons.h"

#include "platform/dialogs/dialog_codes.h"
#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/soft_input_panel.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"

namespace device::dialogs::detail {
namespace {

bool contains(const RECT& r, LPARAM point) {
  return device::contains(r, POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)});
}

RECT buttonRect(HWND dialog, const DialogState& state, ShellButton button) {
  const RECT client = clientRect(dialog);
  switch (button) {
    case ShellButton::ok: return okButtonRect(state.frame, client.right);
    case ShellButton::keyboard: return keyboardButtonRect(state.frame, client.right, client.bottom);
    case ShellButton::none: break;
  }
  return {};
}

ShellButton buttonAt(HWND dialog, const DialogState& state, LPARAM point) {
  for (const ShellButton button : {ShellButton::ok, ShellButton::keyboard}) {
    if (contains(buttonRect(dialog, state, button), point)) return button;
  }
  return ShellButton::none;
}

void press(HWND dialog, ShellButton button) {
  if (button == ShellButton::ok) {
    sendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
    return;
  }
  HWND panel = softInputPanel(dialog);
  sipPreference(dialog, panel != nullptr && isWindowVisible(panel) ? SIP_DOWN : SIP_UP);
}

}  // namespace

bool trackShellButtons(HWND dialog, DialogState& state, UINT message, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const ShellButton button = buttonAt(dialog, state, lParam);
      if (button == ShellButton::none) return false;
      state.pressedButton = button;
      setCapture(dialog);
      return true;
    }
    case WM_MOUSEMOVE: return state.pressedButton != ShellButton::none;
    case WM_LBUTTONUP: {
      const ShellButton button = state.pressedButton;
      if (button == ShellButton::none) return false;
      state.pressedButton = ShellButton::none;
      releaseCapture();
      if (contains(buttonRect(dialog, state, button), lParam)) press(dialog, button);
      return true;
    }
    case WM_CAPTURECHANGED:
      if (state.pressedButton == ShellButton::none) return false;
      state.pressedButton = ShellButton::none;
      return true;
    default: return false;
  }
}

}  // namespace device::dialogs::detail
