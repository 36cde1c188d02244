#include "app/server_dlg.h"

#include <chrono>
#include <cstring>

#include "app/connect_target.h"
#include "app/local_addresses.h"
#include "clients/client_chooser.h"
#include "clients/client_entry.h"
#include "clients/client_store.h"
#include "clients/dlg_clients.h"
#include "net/server_thread.h"
#include "platform/afx/afx_data_exchange.h"
#include "platform/afx/afx_paint_dc.h"
#include "res/resource_ids.h"

namespace {

constexpr std::chrono::milliseconds kWorkerStopWait{2000};

// Shown in the State line when Connect cannot go ahead; the listener keeps
// serving meanwhile.
constexpr const char16_t* kTargetTooLong = u"Host too long to connect to.";
constexpr const char16_t* kTargetNotText = u"Host cannot be used.";

constexpr const char16_t* kListNotSaved = u"The client list could not be saved.";
constexpr const char16_t* kErrorCaption = u"Error";

// Waits for the worker, then ends it by force (nothing happens to one that
// has ended), and forgets it.
void StopWorker(std::unique_ptr<device::Thread>& worker) {
  if (!worker) return;
  worker->wait(kWorkerStopWait);
  worker->terminate();
  worker.reset();
}

std::unique_ptr<device::Thread> StartWorker(device::ThreadRoutine routine, void* parameter) {
  std::unique_ptr<device::Thread> worker = device::Thread::start(routine, parameter);
  if (worker) worker->setPriority(device::THREAD_PRIORITY_LOWEST);
  return worker;
}

}  // namespace

BEGIN_MESSAGE_MAP(CServerDlg, CDialog)
  ON_BN_CLICKED(IDC_SERVER_CONNECT, OnConnect)
  ON_WM_PAINT()
  ON_MESSAGE(WM_WORKER_STATE, OnWorkerState)
  ON_BN_CLICKED(IDC_SERVER_EDIT_CLIENTS, OnClients)
  ON_CBN_SELCHANGE(IDC_SERVER_CLIENTS, OnClientChanged)
  ON_CBN_EDITCHANGE(IDC_SERVER_CLIENTS, OnClientChanged)
END_MESSAGE_MAP()

CServerDlg::CServerDlg(device::Backend& backend, CWnd* pParent)
    : CDialog(IDD_SERVER_DIALOG, pParent), m_hIcon(AfxGetApp()->LoadIcon(IDI_APP_ICON)), m_backend(backend) {}

CServerDlg::~CServerDlg() { ClearClients(); }

void CServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SERVER_CLIENTS, m_cbClients);
  DDX_Control(pDX, IDC_SERVER_CONNECT, m_btnConnect);
}

BOOL CServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  g_hWndMain = m_hWnd;
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  CenterWindow(GetDesktopWindow());
  SetDlgItemText(IDC_SERVER_ADDRESSES, LocalAddressText());
  g_bServerRunning = 1;
  StartServerThread();
  LoadClients();
  return TRUE;
}

void CServerDlg::StartServerThread() { m_hServerThread = StartWorker(ServerThread, &m_backend); }

void CServerDlg::StopServerThread() { StopWorker(m_hServerThread); }

void CServerDlg::StopOutboundThread() { StopWorker(m_hOutboundThread); }

void CServerDlg::OnPaint() { CPaintDC dc(this); }

LRESULT CServerDlg::OnWorkerState(WPARAM wParam, LPARAM lParam) {
  // Read before a listener started here writes its own.
  const CString state(g_szStatus.Get());
  if (wParam == WORKER_OUTBOUND && lParam == OUTBOUND_ENDED) {
    EnableConnectButton(g_bOutboundActive == 0);
    StopOutboundThread();
    m_bKeepOutboundReason = !state.IsEmpty();
    g_bServerRunning = 1;
    StartServerThread();
  } else if (wParam == WORKER_LISTENER) {
    const bool keep = m_bKeepOutboundReason && lParam == LISTEN_WAITING;
    m_bKeepOutboundReason = false;
    if (keep) return 0;
  }
  SetDlgItemText(IDC_SERVER_STATE, state);
  return 0;
}

void CServerDlg::EnableConnectButton(bool enable) { m_btnConnect.EnableWindow(enable ? TRUE : FALSE); }

void CServerDlg::OnClientChanged() { UpdateConnectButton(); }

void CServerDlg::UpdateConnectButton() {
  CString text;
  m_cbClients.GetWindowText(text);
  const bool chosen = !text.IsEmpty() || m_cbClients.GetCurSel() != CB_ERR;
  EnableConnectButton(g_bOutboundActive == 0 && chosen);
}

void CServerDlg::OnConnect() {
  CString target;
  const int index = m_cbClients.GetCurSel();
  if (index != CB_ERR) {
    if (const auto* entry = static_cast<const CClientEntry*>(m_cbClients.GetItemDataPtr(index)); entry != nullptr) {
      target = entry->m_strHost;
    }
  }
  if (target.IsEmpty()) m_cbClients.GetWindowText(target);

  // Checked before the listener is stopped: a refused target leaves the
  // device serving as it was.
  char text[TARGET_TEXT_BYTES];
  const int made = MakeConnectTarget(target, text, TARGET_TEXT_BYTES);
  if (made != TARGET_OK) {
    SetDlgItemText(IDC_SERVER_STATE, made == TARGET_TOO_LONG ? kTargetTooLong : kTargetNotText);
    return;
  }

  EnableConnectButton(false);
  // Stopping the listener may wait a while for a viewer it serves: show the
  // press as taken before that.
  UpdateWindow();
  g_bServerRunning = 0;
  StopServerThread();
  std::memcpy(g_szTarget, text, TARGET_TEXT_BYTES);
  // The outbound worker counts as running from here, so that no chooser
  // change can enable Connect again before the thread's first step.
  g_bOutboundActive = 1;
  m_hOutboundThread = StartWorker(OutboundThread, &m_outboundRequest);
  if (!m_hOutboundThread) {
    // Never leave the device without a listener and without a word.
    g_bOutboundActive = 0;
    g_bServerRunning = 1;
    StartServerThread();
    UpdateConnectButton();
  }
}

void CServerDlg::OnClients() {
  CDlgClients dlg;
  dlg.m_pClients = &m_clients;
  if (dlg.DoModal() == IDOK) SaveClients();
  LoadClients();
}

// A failed save keeps the stored list whole; the chooser shows it again after
// this, so the user must hear that the changes are gone.
void CServerDlg::SaveClients() {
  if (!SaveClientList(m_clients)) MessageBox(kListNotSaved, kErrorCaption, MB_OK);
}

void CServerDlg::LoadClients() {
  LoadClientList(m_clients);
  FillClientChooser(m_cbClients, m_clients);
}

void CServerDlg::ClearClients() { ClearClientList(m_clients); }
