// The dialog that lists the client entries by name and adds, edits and
// deletes them. It works on the caller's list in place: every change is made
// at once, and storing the list is the caller's business.
#pragma once

#include "platform/afx/afx_controls.h"
#include "platform/afx/afx_dialog.h"
#include "platform/afx/afx_ptr_list.h"

class CDlgClients : public CDialog {
  DECLARE_DYNAMIC(CDlgClients)

 public:
  explicit CDlgClients(CWnd* pParent = nullptr);

  // The list of CClientEntry pointers to edit; the caller sets it before
  // DoModal and keeps owning it.
  CPtrList* m_pClients = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  void OnAdd();
  void OnSelchangeClients();
  void OnEdit();
  void OnDblclkClients();
  void OnDelete();

  DECLARE_MESSAGE_MAP()

 private:
  // Shows every entry of the list, selecting again the name that was selected.
  void FillList();

  CListBox m_lbClients;
  CButton m_btnEdit;
  CButton m_btnDelete;
};
