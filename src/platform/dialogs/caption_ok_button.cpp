#include "platform/dialogs/caption_ok_button.h"

#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"

namespace device::dialogs::detail {
namespace {

bool contains(const RECT& r, LPARAM point) {
  const int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

bool trackCaptionOkButton(HWND dialog, DialogState& state, UINT message, LPARAM lParam) {
  const RECT ok = okButtonRect(state.frame, clientRect(dialog).right);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!contains(ok, lParam)) return false;
      state.okPressed = true;
      setCapture(dialog);
      return true;
    case WM_MOUSEMOVE:
      return state.okPressed;
    case WM_LBUTTONUP:
      if (!state.okPressed) return false;
      state.okPressed = false;
      releaseCapture();
      if (contains(ok, lParam)) sendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
      return true;
    case WM_CAPTURECHANGED:
      if (!state.okPressed) return false;
      state.okPressed = false;
      return true;
    default:
      return false;
  }
}

}  // namespace device::dialogs::detail
