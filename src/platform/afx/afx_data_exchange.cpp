#include "platform/afx/afx_data_exchange.h"

#include "platform/afx/afx_wnd.h"

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (control.m_hWnd != nullptr) return;
  if (!control.Attach(pDX->m_pDlgWnd->GetDlgItem(id))) pDX->m_bFailed = true;
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  CWnd item;
  if (!item.Attach(pDX->m_pDlgWnd->GetDlgItem(id))) {
    pDX->m_bFailed = true;
    return;
  }
  if (pDX->m_bSaveAndValidate) {
    item.GetWindowText(value);
  } else {
    item.SetWindowText(value);
  }
  item.Detach();
}
