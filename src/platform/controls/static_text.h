// Static text: the window text, left-aligned and wrapped at word breaks.
// It takes no input; the stylus acts on the window beneath it, its parent.
#pragma once

#include "platform/ui/window_types.h"

namespace device::controls {

class StaticText {
 public:
  LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace device::controls
