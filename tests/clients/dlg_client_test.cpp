// The client entry dialog, worked with the stylus, the keyboard and the soft
// input panel while it runs modally.
#include "clients/dlg_client.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "platform/controls/control_messages.h"
#include "platform/dialogs/soft_input_panel.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "res/resource_ids.h"

namespace clients_test {
namespace {

using device::controls::VK_END;

class DlgClientTest : public ProgramDialogTest {};

// Erases `count` characters before the end of the focused edit.
void EraseFromEnd(int count) {
  Press(static_cast<std::uint8_t>(VK_END));
  for (int i = 0; i < count; ++i) Press(static_cast<std::uint8_t>(VK_BACK));
}

TEST_F(DlgClientTest, ConfirmingTakesBothEditsExactlyAsTyped) {
  const struct {
    const char* what;
    std::u16string name, host;  // as the caller sets them
    std::function<void()> typing;
    std::u16string nameAfter, hostAfter;
  } cases[] = {
      {"nothing typed into empty edits", u"", u"", [] {}, u"", u""},
      {"blanks around both texts", u"", u"",
       [] {
         Type(u"  My PC ");
         Press(static_cast<std::uint8_t>(VK_TAB));
         Type(u" 10.0.0.7:5012  ");
       },
       u"  My PC ", u" 10.0.0.7:5012  "},
      {"both texts erased", u"Office", u"10.0.0.2",
       [] {
         EraseFromEnd(6);
         Press(static_cast<std::uint8_t>(VK_TAB));
         EraseFromEnd(8);
       },
       u"", u""},
      {"the name extended, the host left", u"Office", u"10.0.0.2", [] { Type(u" 2"); }, u"Office 2", u"10.0.0.2"},
      {"letters keep their case", u"", u"",
       [] {
         Type(u"Lab");
         Press(static_cast<std::uint8_t>(VK_TAB));
         Type(u"Build-Host.example");
       },
       u"Lab", u"Build-Host.example"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDlgClient dialog;
    dialog.m_strName = c.name;
    dialog.m_strHost = c.host;
    const INT_PTR result = RunScript(dialog, {
                                                 {"type",
                                                  [&] {
                                                    Press(static_cast<std::uint8_t>(VK_END));
                                                    c.typing();
                                                  },
                                                  nullptr},
                                                 {"tap ok", [&] { TapCaptionOk(dialog.m_hWnd); }, nullptr},
                                             });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_strName, c.nameAfter);
    EXPECT_EQ(dialog.m_strHost, c.hostAfter);
  }
}

TEST_F(DlgClientTest, OpensShowingTheEntryWithTheFocusInNameAndTheKeyboardUp) {
  CDlgClient dialog;
  dialog.m_strName = u"Office";
  dialog.m_strHost = u"192.168.0.1:5012";
  const INT_PTR result = RunScript(
      dialog, {
                  {"open", nullptr,
                   [&] {
                     HWND window = dialog.m_hWnd;
                     EXPECT_EQ(device::windowText(device::dialogItem(window, IDC_CLIENT_NAME)), u"Office");
                     EXPECT_EQ(device::windowText(device::dialogItem(window, IDC_CLIENT_HOST)), u"192.168.0.1:5012");
                     EXPECT_EQ(device::focusWindow(), device::dialogItem(window, IDC_CLIENT_NAME));
                     EXPECT_EQ(device::activeWindow(), window);
                     HWND panel = device::dialogs::softInputPanel(window);
                     ASSERT_NE(panel, nullptr);
                     EXPECT_TRUE(device::isWindowVisible(panel));
                   }},
                  {"tap ok", [&] { TapCaptionOk(dialog.m_hWnd); }, nullptr},
              });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_strName, u"Office");
  EXPECT_EQ(dialog.m_strHost, u"192.168.0.1:5012");
}

TEST_F(DlgClientTest, TheSoftKeyboardTypesTheEntry) {
  CDlgClient dialog;
  const INT_PTR result = RunScript(
      dialog, {
                  {"type the name on the panel",
                   [&] {
                     for (const char16_t* key : {u"p", u"c", u"5"}) TapSipKey(dialog.m_hWnd, key);
                   },
                   [&] { EXPECT_EQ(device::windowText(device::dialogItem(dialog.m_hWnd, IDC_CLIENT_NAME)), u"pc5"); }},
                  {"tap ok", [&] { TapCaptionOk(dialog.m_hWnd); }, nullptr},
              });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_strName, u"pc5");
  EXPECT_EQ(dialog.m_strHost, u"");
}

TEST_F(DlgClientTest, EscapeCancelsAndLeavesTheCallersTexts) {
  const struct { std::u16string name, host; } cases[] = {{u"", u""}, {u"Office", u"10.0.0.2"}};
  for (const auto& c : cases) {
    CDlgClient dialog;
    dialog.m_strName = c.name;
    dialog.m_strHost = c.host;
    const INT_PTR result =
        RunScript(dialog, {
                              {"type into both edits",
                               [] {
                                 Type(u"changed");
                                 Press(static_cast<std::uint8_t>(VK_TAB));
                                 Type(u"other.example");
                               },
                               nullptr},
                              {"escape", [] { Press(static_cast<std::uint8_t>(VK_ESCAPE)); }, nullptr},
                          });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.m_strName, c.name);
    EXPECT_EQ(dialog.m_strHost, c.host);
  }
}

TEST_F(DlgClientTest, IsADialogOfItsOwnClass) {
  CDlgClient dialog;
  EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "CDlgClient");
  EXPECT_EQ(dialog.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CDialog));
  EXPECT_TRUE(dialog.m_strName.IsEmpty());
  EXPECT_TRUE(dialog.m_strHost.IsEmpty());
}

}  // namespace
}  // namespace clients_test
