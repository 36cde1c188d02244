#include "platform/dialogs/dialog.h"

#include <mutex>

#include "platform/dialogs/control_focus.h"
#include "platform/dialogs/dialog_procedure.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/dialog_units.h"
#include "platform/dialogs/tab_order.h"
#include "platform/gfx/screen.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device::dialogs {
namespace {

// The state travels to WM_CREATE through the create parameter; the window's
// procedure keeps it from then on.
void registerDialogClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerWindowClass(kDialogClassName, [] {
      auto held = std::make_shared<std::shared_ptr<detail::DialogState>>();
      return [held](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_CREATE) {
          if (lParam == 0) return -1;
          *held = *reinterpret_cast<const std::shared_ptr<detail::DialogState>*>(lParam);
          detail::rememberDialogState(hwnd, *held);
          return 0;
        }
        if (*held == nullptr) return defWindowProc(hwnd, message, wParam, lParam);
        const LRESULT result = detail::dialogWindowProcedure(**held, hwnd, message, wParam, lParam);
        if (message == WM_DESTROY) detail::forgetDialogState(hwnd);
        return result;
      };
    });
  });
}

RECT itemRect(const DialogItem& item, DialogBaseUnits base, POINT origin) {
  const RECT pixels = dialogUnitsToPixels({item.x, item.y, item.x + item.cx, item.y + item.cy}, base);
  return {pixels.left + origin.x, pixels.top + origin.y, pixels.right + origin.x, pixels.bottom + origin.y};
}

}  // namespace

namespace detail {

HWND createHiddenDialog(const DialogTemplate& dialog, HWND owner, const DialogProcedure& procedure, LPARAM initParam) {
  registerDialogClass();
  auto state = std::make_shared<DialogState>();
  state->procedure = procedure;
  state->frame = frameKindOf(dialog.style, dialog.exStyle);
  state->thread = std::this_thread::get_id();
  const DialogBaseUnits base = systemBaseUnits();

  CreateWindowParams params;
  params.className = kDialogClassName;
  params.text = dialog.caption;
  params.style = dialog.style & ~(WS_VISIBLE | WS_CHILD);
  params.exStyle = dialog.exStyle;
  params.rect = dialogWindowRect(dialog, base, systemMetric(SM_CXSCREEN), systemMetric(SM_CYSCREEN));
  params.parent = owner != nullptr ? topLevelOf(owner) : nullptr;
  params.createParam = reinterpret_cast<LPARAM>(&state);
  HWND hwnd = createWindow(params);
  if (hwnd == nullptr) return nullptr;

  const POINT origin = contentOrigin(state->frame);
  for (const DialogItem& item : dialog.items) {
    CreateWindowParams control;
    control.className = item.className;
    control.text = item.text;
    control.style = item.style | WS_CHILD;
    control.rect = itemRect(item, base, origin);
    control.parent = hwnd;
    control.id = item.id;
    if (createWindow(control) == nullptr) {
      destroyWindow(hwnd);
      return nullptr;
    }
  }

  noteFocusOfDialogs();
  const LRESULT wantsFocus = sendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop(hwnd)), initParam);
  if (!isWindow(hwnd)) return nullptr;
  // Initialisation may have enabled or disabled controls, so look again.
  if (wantsFocus != 0) {
    if (HWND first = firstTabStop(hwnd)) focusControl(first);
  }
  return hwnd;
}

}  // namespace detail

HWND createDialog(const DialogTemplate& dialog, HWND owner, const DialogProcedure& procedure, LPARAM initParam) {
  HWND hwnd = detail::createHiddenDialog(dialog, owner, procedure, initParam);
  if (hwnd != nullptr && (dialog.style & WS_VISIBLE) != 0) {
    showWindow(hwnd, SW_SHOW);
    setActiveWindow(hwnd);
  }
  return hwnd;
}

bool endDialog(HWND dialog, INT_PTR result) {
  auto state = detail::dialogState(dialog);
  if (state == nullptr) return false;
  state->result = result;
  state->ended = true;
  // Wakes a modal loop that is waiting for its next message.
  postMessage(dialog, WM_NULL, 0, 0);
  return true;
}

bool dialogResult(HWND dialog, INT_PTR& result) {
  auto state = detail::dialogState(dialog);
  if (state == nullptr || !state->ended) return false;
  result = state->result;
  return true;
}

bool isDialog(HWND hwnd) { return detail::dialogState(hwnd) != nullptr; }

POINT dialogContentOrigin(HWND dialog) {
  auto state = detail::dialogState(dialog);
  return state != nullptr ? contentOrigin(state->frame) : POINT{};
}

}  // namespace device::dialogs
