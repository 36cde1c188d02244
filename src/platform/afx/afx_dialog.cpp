#include "platform/afx/afx_dialog.h"

#include "platform/afx/afx_win_app.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/ui/dialog_resources.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

INT_PTR CDialog::DoModal() {
  const device::DialogTemplate* dialog = device::findDialogResource(m_nIDTemplate);
  if (dialog == nullptr) return -1;
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
  const INT_PTR result = device::dialogs::dialogBox(
      *dialog, owner, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return HandleDialogMessage(h, m, w, l); }, 0);
  m_hWnd = nullptr;
  return result;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) { device::dialogs::endDialog(m_hWnd, nResult); }

INT_PTR CDialog::HandleDialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    m_hWnd = hwnd;
    // The program's main window owns the modal dialogs that name no owner.
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
      device::dialogs::setApplicationMainWindow(hwnd);
    return OnInitDialog();
  }
  if (m_hWnd == nullptr) return FALSE;  // before WM_INITDIALOG: the dialog's own defaults
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, result)) return TRUE;
  if (message == WM_COMMAND && ((wParam >> 16) & 0xFFFF) == 0) {
    switch (wParam & 0xFFFF) {
      case IDOK: OnOK(); return TRUE;
      case IDCANCEL: OnCancel(); return TRUE;
      default: break;
    }
  }
  return FALSE;
}
