// The main dialog's chooser filled from the client list: the same items, in
// the same order and with the same entries behind them, as adding every name
// in list order to the sorted combo box gives.
#include "clients/client_chooser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client_list_support.h"
#include "dialog_script.h"
#include "platform/controls/control_messages.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"

namespace clients_test {
namespace {

namespace ctl = device::controls;

class ClientChooserTest : public ProgramDialogTest {
 protected:
  // As the main dialog's template makes it: a sorted drop-down combo box.
  static void MakeChooser(CComboBox& chooser) {
    device::CreateWindowParams params;
    params.className = u"COMBOBOX";
    params.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ctl::CBS_DROPDOWN | ctl::CBS_SORT;
    params.rect = {7, 43, 101, 118};
    params.parent = device::activeWindow();
    params.id = 1000;
    EXPECT_TRUE(chooser.Attach(device::createWindow(params)));
  }

  // Every item's text and the entry it carries, in the combo box's order.
  static std::vector<std::pair<std::u16string, void*>> Items(CComboBox& chooser) {
    std::vector<std::pair<std::u16string, void*>> items;
    const auto count = static_cast<int>(chooser.SendMessage(ctl::CB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
      const auto index = static_cast<WPARAM>(i);
      std::u16string text(static_cast<std::size_t>(chooser.SendMessage(ctl::CB_GETLBTEXTLEN, index)), u'\0');
      chooser.SendMessage(ctl::CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
      items.emplace_back(text, chooser.GetItemDataPtr(i));
    }
    return items;
  }
};

TEST_F(ClientChooserTest, ShowsEveryEntryAsAddingThemInListOrderWould) {
  // Many names equal but for case, so that an order that is not stable, or
  // not the combo box's own, shows.
  const std::u16string names[] = {u"desk", u"Lab", u"DESK", u"\u00C9cole", u"zeta", u"Desk", u"lab", u"\u00E9cole"};
  ClientList clients;
  for (int i = 0; i < 40; ++i) {
    const std::string host = "10.0.0." + std::to_string(i);
    clients.Add({names[(i * 5) % 8], std::u16string(host.begin(), host.end())});
    if (i % 13 == 0) clients.list().AddTail(nullptr);
  }

  CComboBox reference;
  MakeChooser(reference);
  for (CClientEntry* entry : clients.Pointers()) {
    if (entry == nullptr) continue;
    const int index = reference.AddString(entry->m_strName);
    ASSERT_GE(index, 0);
    reference.SetItemDataPtr(index, entry);
  }
  const auto expected = Items(reference);
  ASSERT_EQ(expected.size(), 40u);

  CComboBox chooser;
  MakeChooser(chooser);
  chooser.AddString(u"Stale");
  FillClientChooser(chooser, clients.list());
  EXPECT_EQ(Items(chooser), expected);
  // Filling again replaces the items.
  FillClientChooser(chooser, clients.list());
  EXPECT_EQ(Items(chooser), expected);
}

}  // namespace
}  // namespace clients_test
