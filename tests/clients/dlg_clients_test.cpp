// The clients dialog on a client list of the test's, worked with the stylus
// and the keyboard while it runs modally, the entry dialog opened from it
// included.
#include "clients/dlg_clients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client_list_support.h"
#include "clients/client_entry.h"
#include "dialog_script.h"
#include "platform/controls/control_messages.h"
#include "platform/core/memory.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"
#include "res/resource_ids.h"

namespace clients_test {
namespace {

namespace ctl = device::controls;
using device::memory::ScopedAllocationFailure;

std::uint8_t Vk(UINT key) { return static_cast<std::uint8_t>(key); }

// What the dialog shows: each row's text with the host of the entry that the
// row's data points to, the selected row, and the state of Edit and Delete.
struct Shown {
  std::vector<Client> rows;
  int selected = -1;
  bool editEnabled = false;
  bool deleteEnabled = false;
  friend bool operator==(const Shown&, const Shown&) = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << "rows {";
  for (const Client& row : shown.rows) {
    PrintTo(row, out);
    *out << " ";
  }
  *out << "}, selected " << shown.selected << ", edit " << shown.editEnabled << ", delete " << shown.deleteEnabled;
}

// Edit and Delete are enabled exactly while a row is selected.
Shown Showing(std::vector<Client> rows, int selected) {
  return {std::move(rows), selected, selected >= 0, selected >= 0};
}

class DlgClientsTest : public ProgramDialogTest {
 protected:
  Shown ShownBy(HWND dialog) {
    HWND list = device::dialogItem(dialog, IDC_CLIENTS_LIST);
    const std::vector<CClientEntry*> entries = m_clients.Pointers();
    Shown shown;
    const auto count = device::sendMessage(list, ctl::LB_GETCOUNT, 0, 0);
    for (WPARAM row = 0; static_cast<LRESULT>(row) < count; ++row) {
      std::u16string text(static_cast<std::size_t>(device::sendMessage(list, ctl::LB_GETTEXTLEN, row, 0)), u'\0');
      device::sendMessage(list, ctl::LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
      auto* entry = reinterpret_cast<CClientEntry*>(device::sendMessage(list, ctl::LB_GETITEMDATA, row, 0));
      if (std::find(entries.begin(), entries.end(), entry) == entries.end()) {
        ADD_FAILURE() << "row " << row << " points to no entry of the list";
        shown.rows.push_back({text, u"?"});
        continue;
      }
      EXPECT_EQ(text, entry->m_strName.str()) << "row " << row;
      shown.rows.push_back({text, entry->m_strHost.str()});
    }
    shown.selected = static_cast<int>(device::sendMessage(list, ctl::LB_GETCURSEL, 0, 0));
    shown.editEnabled = device::isWindowEnabled(device::dialogItem(dialog, IDC_CLIENTS_EDIT));
    shown.deleteEnabled = device::isWindowEnabled(device::dialogItem(dialog, IDC_CLIENTS_DELETE));
    return shown;
  }

  // Runs the clients dialog on m_clients.
  INT_PTR Run(CDlgClients& dialog, const std::vector<Step>& steps) {
    dialog.m_pClients = &m_clients.list();
    return RunScript(dialog, steps);
  }

  ClientList m_clients;
};

// What a person does in the dialog, given its window.
using Action = std::function<void(HWND dialog)>;

void SelectRow(HWND dialog, int row) { Tap(ListRowPoint(dialog, IDC_CLIENTS_LIST, row)); }

// The entry dialog fills the screen as the clients dialog does, so its
// caption's ok lies where the clients dialog's does.
Action AddEntry(std::u16string name, std::u16string host) {
  return [=](HWND dialog) {
    TapControl(dialog, IDC_CLIENTS_ADD);
    Type(name);
    Press(Vk(VK_TAB));
    Type(host);
    TapCaptionOk(dialog);
  };
}

Action RenameSelected(std::size_t oldLength, std::u16string name) {
  return [=](HWND dialog) {
    TapControl(dialog, IDC_CLIENTS_EDIT);
    Press(Vk(ctl::VK_END));
    for (std::size_t i = 0; i < oldLength; ++i) Press(Vk(VK_BACK));
    Type(name);
    TapCaptionOk(dialog);
  };
}

Action AppendToSelectedHost(std::u16string more) {
  return [=](HWND dialog) {
    TapControl(dialog, IDC_CLIENTS_EDIT);
    Press(Vk(VK_TAB));
    Press(Vk(ctl::VK_END));
    Type(more);
    TapCaptionOk(dialog);
  };
}

void DeleteSelected(HWND dialog) { TapControl(dialog, IDC_CLIENTS_DELETE); }

TEST_F(DlgClientsTest, TheSelectionFollowsTheNameThroughAddEditAndDelete) {
  const struct {
    const char* what;
    std::vector<Client> entries;
    int row;  // tapped before the action; -1 for none
    Action action;
    Shown after;
    std::vector<Client> listAfter;
  } cases[] = {
      {"an add keeps the selected entry selected",
       {{u"Beta", u"b"}, {u"Delta", u"d"}},
       1,
       AddEntry(u"Alpha", u"a"),
       Showing({{u"Alpha", u"a"}, {u"Beta", u"b"}, {u"Delta", u"d"}}, 2),
       {{u"Beta", u"b"}, {u"Delta", u"d"}, {u"Alpha", u"a"}}},
      {"an added entry with the selected name ends selected",
       {{u"Beta", u"b1"}, {u"Delta", u"d"}},
       0,
       AddEntry(u"Beta", u"b2"),
       Showing({{u"Beta", u"b1"}, {u"Beta", u"b2"}, {u"Delta", u"d"}}, 1),
       {{u"Beta", u"b1"}, {u"Delta", u"d"}, {u"Beta", u"b2"}}},
      {"an entry added with nothing selected is not selected",
       {{u"Beta", u"b"}},
       -1,
       AddEntry(u"Alpha", u"a"),
       Showing({{u"Alpha", u"a"}, {u"Beta", u"b"}}, -1),
       {{u"Beta", u"b"}, {u"Alpha", u"a"}}},
      {"an entry added with an empty name is selected when nothing was",
       {{u"Beta", u"b"}},
       -1,
       AddEntry(u"", u"e"),
       Showing({{u"", u"e"}, {u"Beta", u"b"}}, 0),
       {{u"Beta", u"b"}, {u"", u"e"}}},
      {"a renamed entry moves to its sorted place, unselected",
       {{u"Alpha", u"a"}, {u"Beta", u"b"}},
       0,
       RenameSelected(5, u"Zulu"),
       Showing({{u"Beta", u"b"}, {u"Zulu", u"a"}}, -1),
       {{u"Zulu", u"a"}, {u"Beta", u"b"}}},
      {"a rename selects another entry that has the old name",
       {{u"Alpha", u"a1"}, {u"Beta", u"b"}, {u"Alpha", u"a2"}},
       0,
       RenameSelected(5, u"Zulu"),
       Showing({{u"Alpha", u"a2"}, {u"Beta", u"b"}, {u"Zulu", u"a1"}}, 0),
       {{u"Zulu", u"a1"}, {u"Beta", u"b"}, {u"Alpha", u"a2"}}},
      {"an edit that keeps the name keeps the selection",
       {{u"Alpha", u"a"}, {u"Beta", u"b"}},
       1,
       AppendToSelectedHost(u":5012"),
       Showing({{u"Alpha", u"a"}, {u"Beta", u"b:5012"}}, 1),
       {{u"Alpha", u"a"}, {u"Beta", u"b:5012"}}},
      {"of two equal names the later one in the list ends selected",
       {{u"Alpha", u"a1"}, {u"Alpha", u"a2"}, {u"Beta", u"b"}},
       0,
       AppendToSelectedHost(u"x"),
       Showing({{u"Alpha", u"a1x"}, {u"Alpha", u"a2"}, {u"Beta", u"b"}}, 1),
       {{u"Alpha", u"a1x"}, {u"Alpha", u"a2"}, {u"Beta", u"b"}}},
      {"names that differ only in case are different names",
       {{u"alpha", u"a1"}, {u"Alpha", u"a2"}},
       0,
       AppendToSelectedHost(u"x"),
       Showing({{u"alpha", u"a1x"}, {u"Alpha", u"a2"}}, 0),
       {{u"alpha", u"a1x"}, {u"Alpha", u"a2"}}},
      {"a delete leaves nothing selected",
       {{u"Alpha", u"a"}, {u"Beta", u"b"}},
       0,
       DeleteSelected,
       Showing({{u"Beta", u"b"}}, -1),
       {{u"Beta", u"b"}}},
      {"a delete selects another entry of the same name",
       {{u"Alpha", u"a1"}, {u"Beta", u"b"}, {u"Alpha", u"a2"}},
       1,
       DeleteSelected,
       Showing({{u"Alpha", u"a1"}, {u"Beta", u"b"}}, 0),
       {{u"Alpha", u"a1"}, {u"Beta", u"b"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearClientList(m_clients.list());
    for (const Client& entry : c.entries) m_clients.Add(entry);
    CDlgClients dialog;
    std::vector<Step> steps;
    if (c.row >= 0) {
      steps.push_back({"select a row", [&] { SelectRow(dialog.m_hWnd, c.row); },
                       [&] { EXPECT_EQ(ShownBy(dialog.m_hWnd).selected, c.row); }});
    }
    steps.push_back(
        {"the action", [&] { c.action(dialog.m_hWnd); }, [&] { EXPECT_EQ(ShownBy(dialog.m_hWnd), c.after); }});
    steps.push_back({"tap ok", [&] { TapCaptionOk(dialog.m_hWnd); }, nullptr});
    EXPECT_EQ(Run(dialog, steps), IDOK);
    EXPECT_EQ(m_clients.Entries(), c.listAfter);
  }
}

TEST_F(DlgClientsTest, AnEmptyListHasNothingToEditOrDeleteAndAddWorks) {
  CDlgClients dialog;
  const INT_PTR result =
      Run(dialog, {
                      {"open", nullptr, [&] { EXPECT_EQ(ShownBy(dialog.m_hWnd), Showing({}, -1)); }},
                      {"tap Edit and Delete",
                       [&] {
                         TapControl(dialog.m_hWnd, IDC_CLIENTS_EDIT);
                         TapControl(dialog.m_hWnd, IDC_CLIENTS_DELETE);
                       },
                       [&] {
                         EXPECT_EQ(device::activeWindow(), dialog.m_hWnd);
                         EXPECT_TRUE(m_clients.Entries().empty());
                       }},
                      {"add the first entry", [&] { AddEntry(u"Home", u"192.168.0.2")(dialog.m_hWnd); },
                       [&] {
                         EXPECT_EQ(ShownBy(dialog.m_hWnd), Showing({{u"Home", u"192.168.0.2"}}, -1));
                       }},
                      {"select it", [&] { SelectRow(dialog.m_hWnd, 0); },
                       [&] {
                         EXPECT_EQ(ShownBy(dialog.m_hWnd), Showing({{u"Home", u"192.168.0.2"}}, 0));
                       }},
                      {"tap ok", [&] { TapCaptionOk(dialog.m_hWnd); }, nullptr},
                  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(m_clients.Entries(), (std::vector<Client>{{u"Home", u"192.168.0.2"}}));
}

// The buttons are disabled then, so only a program can press them; the
// handlers refuse all the same.
TEST_F(DlgClientsTest, EditDeleteAndDoubleTapDoNothingWithoutASelection) {
  m_clients.Add({u"Beta", u"b"});
  const std::vector<CClientEntry*> before = m_clients.Pointers();
  CDlgClients dialog;
  const auto command = [&](int id, int code) {
    HWND control = device::dialogItem(dialog.m_hWnd, id);
    device::sendMessage(dialog.m_hWnd, WM_COMMAND, static_cast<WPARAM>((code << 16) | id),
                        reinterpret_cast<LPARAM>(control));
  };
  const INT_PTR result = Run(dialog, {
                                         {"edit, double tap and delete",
                                          [&] {
                                            command(IDC_CLIENTS_EDIT, ctl::BN_CLICKED);
                                            command(IDC_CLIENTS_LIST, ctl::LBN_DBLCLK);
                                            command(IDC_CLIENTS_DELETE, ctl::BN_CLICKED);
                                          },
                                          [&] {
                                            EXPECT_EQ(device::activeWindow(), dialog.m_hWnd);
                                            EXPECT_EQ(ShownBy(dialog.m_hWnd), Showing({{u"Beta", u"b"}}, -1));
                                          }},
                                         {"escape", [] { Press(Vk(VK_ESCAPE)); }, nullptr},
                                     });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(m_clients.Pointers(), before);
}

TEST_F(DlgClientsTest, OpensWithTheLastEntryOfAnEmptyNameSelected) {
  m_clients.Add({u"Beta", u"b"});
  m_clients.Add({u"", u"e1"});
  m_clients.Add({u"", u"e2"});
  CDlgClients dialog;
  const INT_PTR result =
      Run(dialog, {
                      {"open", nullptr,
                       [&] {
                         EXPECT_EQ(ShownBy(dialog.m_hWnd), Showing({{u"", u"e1"}, {u"", u"e2"}, {u"Beta", u"b"}}, 1));
                       }},
                      {"tap ok", [&] { TapCaptionOk(dialog.m_hWnd); }, nullptr},
                  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(m_clients.Entries(), (std::vector<Client>{{u"Beta", u"b"}, {u"", u"e1"}, {u"", u"e2"}}));
}

TEST_F(DlgClientsTest, CancellingTheEntryDialogAllocatesAndChangesNothing) {
  const struct {
    const char* what;
    int button;
  } cases[] = {{"cancelled add", IDC_CLIENTS_ADD}, {"cancelled edit", IDC_CLIENTS_EDIT}};
  m_clients.Add({u"Alpha", u"a"});
  m_clients.Add({u"Beta", u"b"});
  const std::vector<CClientEntry*> before = m_clients.Pointers();
  const Shown shown = Showing({{u"Alpha", u"a"}, {u"Beta", u"b"}}, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int entriesAllocated = 0;
    ScopedAllocationFailure spy(ScopedAllocationFailure::Pool::Heap, [&](std::size_t bytes) {
      entriesAllocated += bytes == sizeof(CClientEntry) ? 1 : 0;
      return false;
    });
    CDlgClients dialog;
    const INT_PTR result = Run(dialog, {
                                           {"select Beta", [&] { SelectRow(dialog.m_hWnd, 1); }, nullptr},
                                           {"open the entry dialog, type and cancel",
                                            [&] {
                                              TapControl(dialog.m_hWnd, c.button);
                                              Type(u"Gamma");
                                              Press(Vk(VK_TAB));
                                              Type(u"10.0.0.9");
                                              Press(Vk(VK_ESCAPE));
                                            },
                                            [&] {
                                              EXPECT_EQ(device::activeWindow(), dialog.m_hWnd);
                                              EXPECT_EQ(ShownBy(dialog.m_hWnd), shown);
                                            }},
                                           {"tap ok", [&] { TapCaptionOk(dialog.m_hWnd); }, nullptr},
                                       });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(entriesAllocated, 0);
    EXPECT_EQ(m_clients.Pointers(), before);
    EXPECT_EQ(m_clients.Entries(), (std::vector<Client>{{u"Alpha", u"a"}, {u"Beta", u"b"}}));
  }
}

TEST_F(DlgClientsTest, DoubleTappingAnEntryOpensItForEditing) {
  m_clients.Add({u"Alpha", u"a"});
  m_clients.Add({u"Beta", u"b"});
  const std::vector<CClientEntry*> before = m_clients.Pointers();
  CDlgClients dialog;
  const INT_PTR result =
      Run(dialog, {
                      {"double tap Beta", [&] { DoubleTap(ListRowPoint(dialog.m_hWnd, IDC_CLIENTS_LIST, 1)); },
                       [&] {
                         HWND entryDialog = device::activeWindow();
                         ASSERT_NE(entryDialog, dialog.m_hWnd);
                         EXPECT_EQ(device::windowText(device::dialogItem(entryDialog, IDC_CLIENT_NAME)), u"Beta");
                         EXPECT_EQ(device::windowText(device::dialogItem(entryDialog, IDC_CLIENT_HOST)), u"b");
                         EXPECT_EQ(device::focusWindow(), device::dialogItem(entryDialog, IDC_CLIENT_NAME));
                       }},
                      {"rename it and confirm",
                       [&] {
                         Press(Vk(ctl::VK_END));
                         Type(u"2");
                         TapCaptionOk(dialog.m_hWnd);
                       },
                       [&] {
                         EXPECT_EQ(ShownBy(dialog.m_hWnd), Showing({{u"Alpha", u"a"}, {u"Beta2", u"b"}}, -1));
                       }},
                      {"tap ok", [&] { TapCaptionOk(dialog.m_hWnd); }, nullptr},
                  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(m_clients.Pointers(), before);
  EXPECT_EQ(m_clients.Entries(), (std::vector<Client>{{u"Alpha", u"a"}, {u"Beta2", u"b"}}));
}

TEST_F(DlgClientsTest, DeleteDestroysTheSelectedEntryAtOnce) {
  int destroyed = 0;
  auto* alpha = new (std::nothrow) CountedEntry({u"Alpha", u"a"}, destroyed);
  auto* beta = new (std::nothrow) CountedEntry({u"Beta", u"b"}, destroyed);
  m_clients.list().AddTail(alpha);
  m_clients.list().AddTail(beta);
  CDlgClients dialog;
  const INT_PTR result = Run(dialog, {
                                         {"select Beta", [&] { SelectRow(dialog.m_hWnd, 1); }, nullptr},
                                         {"delete it", [&] { DeleteSelected(dialog.m_hWnd); },
                                          [&] {
                                            EXPECT_EQ(destroyed, 1);
                                            EXPECT_EQ(m_clients.Pointers(), std::vector<CClientEntry*>{alpha});
                                            EXPECT_EQ(ShownBy(dialog.m_hWnd), Showing({{u"Alpha", u"a"}}, -1));
                                          }},
                                         {"tap ok", [&] { TapCaptionOk(dialog.m_hWnd); }, nullptr},
                                     });
  EXPECT_EQ(result, IDOK);
  ClearClientList(m_clients.list());  // while `destroyed` still exists
  EXPECT_EQ(destroyed, 2);
}

TEST_F(DlgClientsTest, WithoutMemoryForANewEntryTheListStaysAsItWas) {
  m_clients.Add({u"Alpha", u"a"});
  const std::vector<CClientEntry*> before = m_clients.Pointers();
  CDlgClients dialog;
  INT_PTR result = 0;
  {
    ScopedAllocationFailure noEntries(ScopedAllocationFailure::Pool::Heap,
                                      [](std::size_t bytes) { return bytes == sizeof(CClientEntry); });
    result = Run(dialog, {
                             {"select Alpha", [&] { SelectRow(dialog.m_hWnd, 0); }, nullptr},
                             {"add an entry", [&] { AddEntry(u"New", u"n")(dialog.m_hWnd); },
                              [&] {
                                EXPECT_EQ(device::activeWindow(), dialog.m_hWnd);
                                EXPECT_EQ(ShownBy(dialog.m_hWnd), Showing({{u"Alpha", u"a"}}, 0));
                              }},
                             {"tap ok", [&] { TapCaptionOk(dialog.m_hWnd); }, nullptr},
                         });
  }
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(m_clients.Pointers(), before);
  EXPECT_EQ(m_clients.Entries(), (std::vector<Client>{{u"Alpha", u"a"}}));
}

// Storing or dropping the changes is the caller's business.
TEST_F(DlgClientsTest, ChangesAreInTheListHoweverTheDialogEnds) {
  const struct {
    const char* what;
    std::function<void(HWND)> end;
    INT_PTR result;
  } cases[] = {{"caption ok", TapCaptionOk, IDOK}, {"escape", [](HWND) { Press(Vk(VK_ESCAPE)); }, IDCANCEL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearClientList(m_clients.list());
    m_clients.Add({u"Alpha", u"a"});
    m_clients.Add({u"Beta", u"b"});
    CDlgClients dialog;
    const INT_PTR result = Run(dialog, {
                                           {"select Alpha", [&] { SelectRow(dialog.m_hWnd, 0); }, nullptr},
                                           {"delete it", [&] { DeleteSelected(dialog.m_hWnd); }, nullptr},
                                           {"add Gamma", [&] { AddEntry(u"Gamma", u"g")(dialog.m_hWnd); }, nullptr},
                                           {"end", [&] { c.end(dialog.m_hWnd); }, nullptr},
                                       });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(m_clients.Entries(), (std::vector<Client>{{u"Beta", u"b"}, {u"Gamma", u"g"}}));
  }
}

TEST_F(DlgClientsTest, IsADialogOfItsOwnClass) {
  CDlgClients dialog;
  EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "CDlgClients");
  EXPECT_EQ(dialog.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CDialog));
  EXPECT_EQ(dialog.m_pClients, nullptr);
  // Entries have no class information of their own.
  CClientEntry entry;
  EXPECT_EQ(entry.GetRuntimeClass(), RUNTIME_CLASS(CObject));
  EXPECT_TRUE(entry.m_strName.IsEmpty());
  EXPECT_TRUE(entry.m_strHost.IsEmpty());
}

}  // namespace
}  // namespace clients_test
