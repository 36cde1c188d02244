#include "clients/dlg_clients.h"

#include <new>

#include "clients/client_entry.h"
#include "clients/dlg_client.h"
#include "platform/afx/afx_data_exchange.h"
#include "res/resource_ids.h"

IMPLEMENT_DYNAMIC(CDlgClients, CDialog)

CDlgClients::CDlgClients(CWnd* pParent) : CDialog(IDD_CLIENTS, pParent) {}

void CDlgClients::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CLIENTS_LIST, m_lbClients);
  DDX_Control(pDX, IDC_CLIENTS_EDIT, m_btnEdit);
  DDX_Control(pDX, IDC_CLIENTS_DELETE, m_btnDelete);
}

BEGIN_MESSAGE_MAP(CDlgClients, CDialog)
  ON_BN_CLICKED(IDC_CLIENTS_ADD, OnAdd)
  ON_LBN_SELCHANGE(IDC_CLIENTS_LIST, OnSelchangeClients)
  ON_BN_CLICKED(IDC_CLIENTS_EDIT, OnEdit)
  ON_LBN_DBLCLK(IDC_CLIENTS_LIST, OnDblclkClients)
  ON_BN_CLICKED(IDC_CLIENTS_DELETE, OnDelete)
END_MESSAGE_MAP()

BOOL CDlgClients::OnInitDialog() {
  CDialog::OnInitDialog();
  FillList();
  return TRUE;
}

// The list box sorts the names, so an item's index says nothing about the
// entry's place in the list: each item carries its entry's address.
void CDlgClients::FillList() {
  CString selectedName;
  const int selected = m_lbClients.GetCurSel();
  if (selected != LB_ERR) m_lbClients.GetText(selected, selectedName);
  m_lbClients.ResetContent();
  for (POSITION position = m_pClients->GetHeadPosition(); position != nullptr;) {
    auto* entry = static_cast<CClientEntry*>(m_pClients->GetNext(position));
    if (entry == nullptr) continue;
    const int index = m_lbClients.AddString(entry->m_strName);
    // A list box that takes no more items leaves the entry in the list, unseen.
    if (index < 0) continue;
    m_lbClients.SetItemDataPtr(index, entry);
    // Of several entries with the selected name, the last one in the list stays selected.
    if (entry->m_strName == selectedName) m_lbClients.SetCurSel(index);
  }
  // Selecting by message sends no notification.
  OnSelchangeClients();
}

void CDlgClients::OnSelchangeClients() {
  const BOOL selected = m_lbClients.GetCurSel() != LB_ERR ? TRUE : FALSE;
  m_btnDelete.EnableWindow(selected);
  m_btnEdit.EnableWindow(selected);
}

void CDlgClients::OnAdd() {
  CDlgClient dialog;
  if (dialog.DoModal() != IDOK) return;
  auto* entry = new (std::nothrow) CClientEntry;
  if (entry == nullptr) return;
  entry->m_strHost = dialog.m_strHost;
  entry->m_strName = dialog.m_strName;
  if (m_pClients->AddTail(entry) == nullptr) {
    delete entry;
    return;
  }
  FillList();
}

void CDlgClients::OnEdit() {
  const int selected = m_lbClients.GetCurSel();
  if (selected == LB_ERR) return;
  auto* entry = static_cast<CClientEntry*>(m_lbClients.GetItemDataPtr(selected));
  if (entry == nullptr) return;
  CDlgClient dialog;
  dialog.m_strHost = entry->m_strHost;
  dialog.m_strName = entry->m_strName;
  if (dialog.DoModal() != IDOK) return;
  // The entry keeps its place in the list; only the list box re-sorts.
  entry->m_strHost = dialog.m_strHost;
  entry->m_strName = dialog.m_strName;
  FillList();
}

void CDlgClients::OnDblclkClients() { OnEdit(); }

void CDlgClients::OnDelete() {
  const int selected = m_lbClients.GetCurSel();
  if (selected == LB_ERR) return;
  void* entry = m_lbClients.GetItemDataPtr(selected);
  const POSITION position = m_pClients->Find(entry);
  if (position == nullptr) return;
  delete static_cast<CClientEntry*>(entry);
  m_pClients->RemoveAt(position);
  FillList();
}
