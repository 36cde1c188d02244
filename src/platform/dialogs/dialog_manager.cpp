#include "platform/dialogs/dialog_manager.h"

#include <atomic>
#include <cstdint>

#include "platform/controls/control_messages.h"
#include "platform/dialogs/control_focus.h"
#include "platform/dialogs/dialog_codes.h"
#include "platform/dialogs/tab_order.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"

namespace device::dialogs {
namespace {

// Key messages carry no modifier state, so the shift key is followed as its
// presses and releases go by.
std::atomic<bool> g_shiftDown{false};

void followShift(const Message& message) {
  if (message.wParam != VK_SHIFT) return;
  if (message.message == WM_KEYDOWN) g_shiftDown = true;
  if (message.message == WM_KEYUP) g_shiftDown = false;
}

enum class Action { none, tab, enter, escape };

// What the key or the character it types asks the dialog for.
Action actionOf(const Message& message) {
  if (message.message == WM_KEYDOWN) {
    switch (message.wParam) {
      case VK_TAB: return Action::tab;
      case VK_RETURN: return Action::enter;
      case VK_ESCAPE: return Action::escape;
      default: return Action::none;
    }
  }
  if (message.message == WM_CHAR) {
    switch (message.wParam) {
      case u'\t': return Action::tab;
      case u'\r': return Action::enter;
      case 0x1B: return Action::escape;
      default: return Action::none;
    }
  }
  return Action::none;
}

bool controlWants(LRESULT code, Action action) {
  if ((code & controls::DLGC_WANTALLKEYS) != 0) return true;
  return action == Action::tab && (code & controls::DLGC_WANTTAB) != 0;
}

// Sends the command a button click would, unless the button is disabled.
void command(HWND dialog, int id, HWND control) {
  if (control != nullptr && !isWindowEnabled(control)) return;
  const auto low = static_cast<std::uint32_t>(id) & 0xFFFF;
  const auto high = static_cast<std::uint32_t>(controls::BN_CLICKED) & 0xFFFF;
  sendMessage(dialog, WM_COMMAND, static_cast<WPARAM>((high << 16) | low), reinterpret_cast<LPARAM>(control));
}

void pressEnter(HWND dialog, HWND focus, LRESULT code) {
  if ((code & (controls::DLGC_DEFPUSHBUTTON | controls::DLGC_UNDEFPUSHBUTTON)) != 0) {
    command(dialog, controlId(focus), focus);
    return;
  }
  const LRESULT defId = sendMessage(dialog, DM_GETDEFID, 0, 0);
  if (((defId >> 16) & 0xFFFF) == DC_HASDEFID) {
    const auto id = static_cast<std::int16_t>(defId & 0xFFFF);
    command(dialog, id, dialogItem(dialog, id));
    return;
  }
  command(dialog, IDOK, dialogItem(dialog, IDOK));
}

}  // namespace

bool isDialogMessage(HWND dialog, const Message& message) {
  if (message.message == WM_KEYDOWN || message.message == WM_KEYUP) followShift(message);
  if (message.hwnd != dialog && controlOf(dialog, message.hwnd) == nullptr) return false;
  const Action action = actionOf(message);
  if (action == Action::none) return false;
  const LRESULT code = message.hwnd == dialog ? 0
                                              : sendMessage(message.hwnd, WM_GETDLGCODE, message.wParam,
                                                            reinterpret_cast<LPARAM>(&message));
  if (controlWants(code, action)) return false;
  if (message.message == WM_CHAR) return true;
  switch (action) {
    case Action::tab:
      if (HWND next = nextTabStop(dialog, message.hwnd, g_shiftDown)) focusControl(next);
      break;
    case Action::enter: pressEnter(dialog, message.hwnd, code); break;
    case Action::escape: command(dialog, IDCANCEL, dialogItem(dialog, IDCANCEL)); break;
    case Action::none: break;
  }
  return true;
}

}  // namespace device::dialogs
