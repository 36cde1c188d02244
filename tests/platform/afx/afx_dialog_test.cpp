// A dialog written in the framework's manner, run modally and worked with
// injected keys.
#include "platform/afx/afx_dialog.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/afx/afx_controls.h"
#include "platform/afx/afx_data_exchange.h"

namespace {

constexpr unsigned kTemplateId = 900;
constexpr int kNameEdit = 1000;
constexpr int kCountButton = 1001;

const device::DialogTemplate& TestTemplate() {
  static const device::DialogTemplate dialog =
      FullScreenTemplate(u"Test", {{kNameEdit, u"EDIT", u"", 7, 19, 116, 14, 0x50810080},
                                   {kCountButton, u"BUTTON", u"Count", 7, 40, 50, 14, 0x50010000}});
  return dialog;
}

class CDlgName : public CDialog {
 public:
  CDlgName() : CDialog(kTemplateId) {}
  CString m_strName;
  int m_nClicks = 0;
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kNameEdit, m_strName); }
  void OnCount() { ++m_nClicks; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDlgName, CDialog)
  ON_BN_CLICKED(kCountButton, OnCount)
END_MESSAGE_MAP()

class AfxDialogTest : public DialogFixture {
 protected:
  AfxDialogTest() : DialogFixture(kTemplateId, TestTemplate()) {}
};

TEST_F(AfxDialogTest, EnterConfirmsWithTheTypedText) {
  CDlgName dialog;
  Key('A');
  Key('B');
  Key(VK_RETURN);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strName, u"ab");
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(AfxDialogTest, EscapeCancelsAndLeavesTheMembers) {
  CDlgName dialog;
  dialog.m_strName = u"kept";
  Key('Z');
  Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_strName, u"kept");
}

TEST_F(AfxDialogTest, MessageMapSeesTheButtonBeforeTheDialogEnds) {
  CDlgName dialog;
  Key(VK_TAB);    // from the edit to the button
  Key(VK_SPACE);  // clicks it
  Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.m_nClicks, 1);
}

TEST_F(AfxDialogTest, UnknownTemplateCannotRun) {
  CDialog dialog(12345);
  EXPECT_EQ(dialog.DoModal(), -1);
}

}  // namespace
