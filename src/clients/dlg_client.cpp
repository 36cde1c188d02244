#include "clients/dlg_client.h"

#include "platform/afx/afx_data_exchange.h"
#include "platform/dialogs/soft_input_panel.h"
#include "res/resource_ids.h"

IMPLEMENT_DYNAMIC(CDlgClient, CDialog)

CDlgClient::CDlgClient(CWnd* pParent) : CDialog(IDD_CLIENT, pParent) {}

void CDlgClient::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CLIENT_NAME, m_strName);
  DDX_Text(pDX, IDC_CLIENT_HOST, m_strHost);
}

BOOL CDlgClient::OnInitDialog() {
  CDialog::OnInitDialog();
  // Both fields are typed, and the device has no keyboard of its own.
  device::dialogs::sipPreference(m_hWnd, SIP_UP);
  return TRUE;  // the focus goes to the Name edit, the first tab stop
}

BEGIN_MESSAGE_MAP(CDlgClient, CDialog)
END_MESSAGE_MAP()
