#include "app/server_app.h"

#include "app/server_dlg.h"
#include "net/worker_state.h"

BEGIN_MESSAGE_MAP(CServerApp, CWinApp)
END_MESSAGE_MAP()

CServerApp::CServerApp() { g_szStatus.Clear(); }

BOOL CServerApp::InitInstance() {
  CServerDlg dlg(*m_pBackend);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
