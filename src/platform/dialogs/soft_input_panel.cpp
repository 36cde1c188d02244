#include "platform/dialogs/soft_input_panel.h"

#include "platform/dialogs/dialog_codes.h"
#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/sip_keyboard.h"
#include "platform/dialogs/sip_layout.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device::dialogs {

RECT softInputPanelRect(HWND topLevel) {
  const RECT client = clientRect(topLevel);
  const RECT menu =
      menuBarRect(frameKindOf(windowStyle(topLevel), windowExStyle(topLevel)), client.right, client.bottom);
  const int bottom = menu.bottom > menu.top ? menu.top : client.bottom;
  return {0, bottom - sipHeight(), client.right, bottom};
}

HWND softInputPanel(HWND hwnd) {
  for (HWND child : childrenOf(topLevelOf(hwnd))) {
    if (className(child) == kSipClassName) return child;
  }
  return nullptr;
}

bool sipPreference(HWND hwnd, int preference) {
  HWND top = topLevelOf(hwnd);
  if (top == nullptr || (preference != SIP_UP && preference != SIP_DOWN)) return false;
  HWND panel = softInputPanel(top);
  if (preference == SIP_DOWN) {
    if (panel != nullptr) showWindow(panel, SW_HIDE);
    return true;
  }
  if (panel == nullptr) {
    detail::registerSipKeyboardClass();
    CreateWindowParams params;
    params.className = kSipClassName;
    params.style = WS_CHILD;
    params.rect = softInputPanelRect(top);
    params.parent = top;
    panel = createWindow(params);
    if (panel == nullptr) return false;
  }
  showWindow(panel, SW_SHOW);
  return true;
}

}  // namespace device::dialogs
