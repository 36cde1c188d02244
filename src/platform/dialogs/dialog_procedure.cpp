#include "platform/dialogs/dialog_procedure.h"

#include <cstdint>

#include "platform/controls/control_messages.h"
#include "platform/dialogs/control_focus.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_frame_paint.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/shell_buttons.h"
#include "platform/dialogs/tab_order.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device::dialogs {
namespace {

using detail::DialogState;

// The background and the shell's bars come first, as a background erase
// would, so that a dialog procedure that paints (or only validates) still
// sits on a whole frame.
void paintFrame(HWND dialog, const DialogState& state) {
  const PaintTarget target = beginPaint(dialog);
  if (target.surface == nullptr) return;
  gdi::Canvas canvas(*target.surface, target.origin, target.clip);
  const RECT client = clientRect(dialog);
  paintDialogFrame(canvas, state.frame, client.right, client.bottom, windowText(dialog));
}

bool mayTakeFocus(HWND dialog, HWND hwnd) {
  HWND control = controlOf(dialog, hwnd);
  return control != nullptr && isWindowEnabled(control) && isWindowEnabled(hwnd);
}

// Gives the focus back to the control that had it when the dialog was last
// left, or to the first tab stop; nothing when it is inside already.
void restoreFocus(HWND dialog) {
  if (controlOf(dialog, focusWindow()) != nullptr) return;
  auto state = detail::dialogState(dialog);
  HWND target = state != nullptr && mayTakeFocus(dialog, state->savedFocus) ? state->savedFocus : firstTabStop(dialog);
  if (target != nullptr) setFocus(target);
}

LRESULT defaultButtonId(HWND dialog) {
  for (HWND child : childrenOf(dialog)) {
    if ((sendMessage(child, WM_GETDLGCODE, 0, 0) & controls::DLGC_DEFPUSHBUTTON) != 0) {
      const auto id = static_cast<std::uint32_t>(controlId(child)) & 0xFFFF;
      return static_cast<LRESULT>((LRESULT{DC_HASDEFID} << 16) | id);
    }
  }
  return 0;
}

}  // namespace

namespace detail {

LRESULT dialogWindowProcedure(DialogState& state, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kShowMessageBox) return showMessageBoxRequest(lParam);
  if (message == WM_PAINT) paintFrame(dialog, state);
  if (trackShellButtons(dialog, state, message, lParam)) return 0;
  if (state.procedure) {
    const INT_PTR handled = state.procedure(dialog, message, wParam, lParam);
    if (handled != 0 || message == WM_INITDIALOG) return handled;
  }
  return defDialogProc(dialog, message, wParam, lParam);
}

}  // namespace detail

LRESULT defDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return 1;
    case WM_COMMAND: {
      const auto id = static_cast<int>(wParam & 0xFFFF);
      const auto code = static_cast<int>((wParam >> 16) & 0xFFFF);
      if (code == controls::BN_CLICKED && (id == IDOK || id == IDCANCEL)) endDialog(dialog, id);
      return 0;
    }
    case WM_CLOSE:
      sendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(IDCANCEL),
                  reinterpret_cast<LPARAM>(dialogItem(dialog, IDCANCEL)));
      return 0;
    case WM_NEXTDLGCTL: {
      HWND target = lParam != 0 ? reinterpret_cast<HWND>(wParam) : nextTabStop(dialog, focusWindow(), wParam != 0);
      if (target != nullptr && controlOf(dialog, target) != nullptr) focusControl(target);
      return 0;
    }
    case DM_GETDEFID: return defaultButtonId(dialog);
    case WM_ACTIVATE:
      if (wParam != 0) {
        restoreFocus(dialog);
      } else if (auto state = detail::dialogState(dialog);
                 state != nullptr && controlOf(dialog, focusWindow()) != nullptr) {
        state->savedFocus = focusWindow();
      }
      return 0;
    case WM_SETFOCUS: restoreFocus(dialog); return 0;
    case WM_GETDLGCODE:
    case WM_PAINT: return 0;
    default: return defWindowProc(dialog, message, wParam, lParam);
  }
}

}  // namespace device::dialogs
