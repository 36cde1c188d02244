// A push button: a raised face with its text centred, sunken while the
// stylus holds it down inside or Space is held. A tap that ends inside, a
// released Space or BM_CLICK sends BN_CLICKED; a disabled button greys its
// text and clicks no more.
#pragma once

#include "platform/ui/window_types.h"

namespace device::controls {

class PushButton {
 public:
  LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void setPushed(HWND hwnd, bool pushed);
  void cancel(HWND hwnd);
  void paint(HWND hwnd) const;

  bool m_pushed = false;     // drawn sunken
  bool m_tracking = false;   // the stylus went down on the button and is still down
  bool m_spaceHeld = false;  // Space went down while the button had the focus
};

}  // namespace device::controls
