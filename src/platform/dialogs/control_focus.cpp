#include "platform/dialogs/control_focus.h"

#include "platform/controls/control_messages.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"

namespace device::dialogs {

void focusControl(HWND control) {
  setFocus(control);
  if ((sendMessage(control, WM_GETDLGCODE, 0, 0) & controls::DLGC_HASSETSEL) != 0) {
    sendMessage(control, controls::EM_SETSEL, 0, static_cast<LPARAM>(-1));
  }
}

}  // namespace device::dialogs
