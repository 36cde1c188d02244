#include "platform/afx/afx_wnd.h"

#include <utility>

#include "platform/afx/afx_data_exchange.h"
#include "platform/window_system.h"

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

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return device::postMessage(m_hWnd, message, wParam, lParam) ? TRUE : FALSE;
}

void CWnd::GetWindowText(CString& text) const { text = CString(device::windowText(m_hWnd)); }

void CWnd::SetWindowText(LPCTSTR text) { device::setWindowText(m_hWnd, text != nullptr ? text : u""); }

BOOL CWnd::EnableWindow(BOOL enable) { return device::enableWindow(m_hWnd, enable != FALSE) ? TRUE : FALSE; }

BOOL CWnd::IsWindowEnabled() const { return device::isWindowEnabled(m_hWnd) ? TRUE : FALSE; }

BOOL CWnd::ShowWindow(int command) { return device::showWindow(m_hWnd, command) ? TRUE : FALSE; }

BOOL CWnd::IsWindowVisible() const { return device::isWindowVisible(m_hWnd) ? TRUE : FALSE; }

HWND CWnd::GetDlgItem(int id) const { return device::dialogItem(m_hWnd, id); }

void CWnd::SetDlgItemText(int id, LPCTSTR text) { device::setWindowText(GetDlgItem(id), text != nullptr ? text : u""); }

void CWnd::Invalidate() { device::invalidateWindow(m_hWnd); }

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  return DispatchMapped(message, wParam, lParam, result);
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return dx.m_bFailed ? FALSE : TRUE;
}
