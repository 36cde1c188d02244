// The dialog in which the user types one client entry: its name and its host
// (host or host:port). The caller fills the members before DoModal and takes
// them back when it returns IDOK; the dialog itself accepts any texts.
#pragma once

#include "platform/afx/afx_dialog.h"

class CDlgClient : public CDialog {
  DECLARE_DYNAMIC(CDlgClient)

 public:
  explicit CDlgClient(CWnd* pParent = nullptr);

  CString m_strName;
  CString m_strHost;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
};
