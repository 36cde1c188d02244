// The program's one main window: the state the workers report, the device's
// own addresses, the chooser of client entries, and the Connect button. It
// owns the two worker threads, which serve them the backend it was given, and
// the client list.
#pragma once

#include <memory>

#include "app/main_dialog_reporter.h"
#include "net/outbound_thread.h"
#include "net/worker_state.h"
#include "platform/afx/afx_controls.h"
#include "platform/afx/afx_dialog.h"
#include "platform/afx/afx_ptr_list.h"
#include "platform/afx/afx_win_app.h"
#include "platform/core/thread.h"
#include "platform/ui/backend.h"

class CServerDlg : public CDialog {
 public:
  explicit CServerDlg(device::Backend& backend, CWnd* pParent = nullptr);
  ~CServerDlg() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  void OnConnect();
  void OnPaint();
  LRESULT OnWorkerState(WPARAM wParam, LPARAM lParam);
  void OnClients();
  void OnClientChanged();

  DECLARE_MESSAGE_MAP()

 private:
  void UpdateConnectButton();
  void EnableConnectButton(bool enable);
  void LoadClients();
  void SaveClients();
  void ClearClients();
  void StartServerThread();
  void StopServerThread();
  void StopOutboundThread();

  HICON m_hIcon;
  device::Backend& m_backend;
  // The outbound thread's; m_hOutboundThread, declared below them, ends the
  // thread before they go.
  CMainDialogReporter m_reporter{*this};
  OutboundRequest m_outboundRequest{g_szTarget, &m_reporter, &m_backend};
  std::unique_ptr<device::Thread> m_hServerThread;
  std::unique_ptr<device::Thread> m_hOutboundThread;
  CPtrList m_clients;
  CComboBox m_cbClients;
  CButton m_btnConnect;
  // Set while the State line shows why connecting out failed: the listener
  // that comes back after it only waits, which must not hide the reason.
  bool m_bKeepOutboundReason = false;
};
