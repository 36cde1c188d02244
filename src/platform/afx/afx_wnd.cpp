#include "platform/afx/afx_wnd.h"

#include <utility>

#include "platform/afx/afx_data_exchange.h"
#include "platform/dialogs/message_box.h"
#include "platform/gfx/screen.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::~CWnd() = default;

bool CWnd::Attach(HWND hwnd) {
  if (hwnd == nullptr || !device::isWindow(hwnd)) return false;
  m_hWnd = hwnd;
  return true;
}

HWND CWnd::Detach() { return std::exchange(m_hWnd, nullptr); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return device::sendMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::GetWindowText(CString& text) const { text = CString(device::windowText(m_hWnd)); }

void CWnd::SetWindowText(LPCTSTR text) { device::setWindowText(m_hWnd, text != nullptr ? text : u""); }

BOOL CWnd::EnableWindow(BOOL enable) { return device::enableWindow(m_hWnd, enable != FALSE) ? TRUE : FALSE; }

BOOL CWnd::ShowWindow(int command) { return device::showWindow(m_hWnd, command) ? TRUE : FALSE; }

void CWnd::UpdateWindow() { device::updateScreen(); }

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  const RECT area =
      pAlternateOwner != nullptr && pAlternateOwner->m_hWnd != nullptr
          ? device::windowRect(pAlternateOwner->m_hWnd)
          : RECT{0, 0, device::systemMetric(device::SM_CXSCREEN), device::systemMetric(device::SM_CYSCREEN)};
  const RECT own = device::windowRect(m_hWnd);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  const int left = area.left + (area.right - area.left - width) / 2;
  const int top = area.top + (area.bottom - area.top - height) / 2;
  device::moveWindow(m_hWnd, {left, top, left + width, top + height});
}

CWnd* CWnd::GetDesktopWindow() {
  // The desktop is painted by the window system itself and has no handle.
  static CWnd desktop;
  return &desktop;
}

HWND CWnd::GetDlgItem(int id) const { return device::dialogItem(m_hWnd, id); }

void CWnd::SetDlgItemText(int id, LPCTSTR text) { device::setWindowText(GetDlgItem(id), text != nullptr ? text : u""); }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  const std::u16string text = lpszText != nullptr ? lpszText : u"";
  const std::u16string caption = lpszCaption != nullptr ? lpszCaption : u"";
  return device::dialogs::messageBox(m_hWnd, text, caption, nType);
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  return DispatchMapped(message, wParam, lParam, result);
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return dx.m_bFailed ? FALSE : TRUE;
}
