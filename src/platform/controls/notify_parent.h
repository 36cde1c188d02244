// Tells a control's parent what the user did to it.
#pragma once

#include "platform/ui/window_types.h"

namespace device::controls {

// Sends WM_COMMAND with `code` and the control's id to the control's parent.
void notifyParent(HWND control, int code);

}  // namespace device::controls
