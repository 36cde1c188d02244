#include "platform/controls/push_button.h"

#include "platform/controls/control_colors.h"
#include "platform/controls/control_messages.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/notify_parent.h"
#include "platform/gfx/font/font.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device::controls {
namespace {

bool isDefault(HWND hwnd) { return (windowStyle(hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

bool inside(HWND hwnd, LPARAM lParam) {
  return contains(clientRect(hwnd), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

void click(HWND hwnd) {
  if (isWindowEnabled(hwnd)) notifyParent(hwnd, BN_CLICKED);
}

}  // namespace

void PushButton::setPushed(HWND hwnd, bool pushed) {
  if (m_pushed == pushed) return;
  m_pushed = pushed;
  invalidateWindow(hwnd);
}

// Ends a press without a click.
void PushButton::cancel(HWND hwnd) {
  m_spaceHeld = false;
  if (m_tracking) {
    m_tracking = false;
    if (captureWindow() == hwnd) releaseCapture();
  }
  setPushed(hwnd, false);
}

LRESULT PushButton::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      setFocus(hwnd);
      m_tracking = true;
      setCapture(hwnd);
      setPushed(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      if (m_tracking) setPushed(hwnd, inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!m_tracking) return 0;
      m_tracking = false;
      const bool clicked = inside(hwnd, lParam);
      setPushed(hwnd, false);
      releaseCapture();
      if (clicked) click(hwnd);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (m_tracking) cancel(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !m_tracking && !m_spaceHeld) {
        m_spaceHeld = true;
        setPushed(hwnd, true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && m_spaceHeld) {
        m_spaceHeld = false;
        setPushed(hwnd, false);
        click(hwnd);
      }
      return 0;
    case WM_SETFOCUS: invalidateWindow(hwnd); return 0;
    case WM_KILLFOCUS:
      if (m_spaceHeld) cancel(hwnd);
      invalidateWindow(hwnd);
      return 0;
    case WM_ENABLE:
      if (wParam == 0) cancel(hwnd);
      invalidateWindow(hwnd);
      return 0;
    case BM_CLICK: click(hwnd); return 0;
    case BM_GETSTATE: return (m_pushed ? BST_PUSHED : 0) | (focusWindow() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE: setPushed(hwnd, wParam != 0); return 0;
    case BM_SETSTYLE:
      setWindowStyle(hwnd, (windowStyle(hwnd) & ~BS_TYPEMASK) | (static_cast<UINT>(wParam) & BS_TYPEMASK));
      return 0;
    case WM_GETDLGCODE: return DLGC_BUTTON | (isDefault(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_PAINT: paint(hwnd); return 0;
    default: return defWindowProc(hwnd, message, wParam, lParam);
  }
}

void PushButton::paint(HWND hwnd) const {
  paintWindow(hwnd, [this, hwnd](gdi::Canvas& canvas) {
    RECT face = clientRect(hwnd);
    // The default button wears an extra dark outline: Enter clicks it.
    const int border = borderWidth();
    if (isDefault(hwnd)) {
      canvas.frameRect(face, colors::kDarkShadow, border);
      face = inset(face, border);
    }
    drawBevel(canvas, face, m_pushed);
    const RECT text = m_pushed ? offset(inset(face, 2 * border), border, border) : inset(face, 2 * border);
    const gdi::COLORREF ink = isWindowEnabled(hwnd) ? colors::kText : colors::kGrayText;
    canvas.drawText(windowText(hwnd), text, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE, ink,
                    gdi::Font::system());
    if (focusWindow() == hwnd) canvas.drawFocusRect(inset(face, 3 * border));
  });
}

}  // namespace device::controls
