#include "platform/controls/static_text.h"

#include "platform/controls/control_colors.h"
#include "platform/controls/control_messages.h"
#include "platform/controls/control_paint.h"
#include "platform/gfx/font/font.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device::controls {
namespace {

bool isMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_LBUTTONDBLCLK; }

// Hands a stylus message to the parent in the parent's coordinates.
LRESULT passToParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND parent = parentOf(hwnd);
  if (parent == nullptr) return 0;
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  clientToScreen(hwnd, point);
  screenToClient(parent, point);
  return sendMessage(parent, message, wParam, MAKELPARAM_POINT(point.x, point.y));
}

}  // namespace

LRESULT StaticText::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (isMouseMessage(message)) return passToParent(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      // No background: the parent's shows through around the letters.
      paintWindow(hwnd, [hwnd](gdi::Canvas& canvas) {
        const gdi::COLORREF ink = isWindowEnabled(hwnd) ? colors::kText : colors::kGrayText;
        canvas.drawText(windowText(hwnd), clientRect(hwnd), gdi::DT_LEFT | gdi::DT_WORDBREAK, ink, gdi::Font::system());
      });
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ENABLE: invalidateWindow(hwnd); return 0;
    default: return defWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace device::controls
