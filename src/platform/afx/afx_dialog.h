// A dialog as the framework's programs write it: a template id, a message
// map, and the usual OnInitDialog / OnOK / OnCancel hooks around a modal run.
#pragma once

#include "platform/afx/afx_wnd.h"
#include "platform/dialogs/dialog_codes.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr)
      : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

  // Runs the dialog modally: IDOK, IDCANCEL, or -1 when it cannot be created.
  virtual INT_PTR DoModal();
  // Fills the controls from the members; TRUE lets the dialog put the focus.
  virtual BOOL OnInitDialog();
  // Copies the controls into the members and ends the dialog with IDOK.
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int nResult);

  DECLARE_MESSAGE_MAP()

 private:
  // The dialog procedure: the message map first, then the hooks above.
  INT_PTR HandleDialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;
};
