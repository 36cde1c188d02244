// A dialog written in the framework's manner, run modally and worked with
// injected keys.
#include <gtest/gtest.h>

#include <array>

#include "platform/afx/afx_controls.h"
#include "platform/afx/afx_data_exchange.h"
#include "platform/afx/afx_dialog.h"
#include "platform/controls/control_classes.h"
#include "platform/dialogs/dialog_resources.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/window_paint.h"

namespace {

constexpr unsigned kTemplateId = 900;
constexpr int kNameEdit = 1000;
constexpr int kCountButton = 1001;

const device::dialogs::DialogTemplate& TestTemplate() {
  static const device::dialogs::DialogTemplate dialog = [] {
    device::dialogs::DialogTemplate t;
    t.cx = 130;
    t.cy = 125;
    t.style = 0x90C80040;
    t.exStyle = 0x80040000;
    t.caption = u"Test";
    t.fontName = u"System";
    t.pointSize = 8;
    t.items = {{kNameEdit, u"EDIT", u"", 7, 19, 116, 14, 0x50810080},
               {kCountButton, u"BUTTON", u"Count", 7, 40, 50, 14, 0x50010000}};
    return t;
  }();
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

class AfxDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::initScreen({240, 320, 16});
    device::startWindowSystem();
    device::controls::registerControlClasses();
    m_resources = {{{kTemplateId, &TestTemplate()}}};
    device::dialogs::installDialogResources(m_resources);
  }
  void TearDown() override { device::stopWindowSystem(); }
  static void Key(std::uint8_t vk) {
    device::input::keyEvent(vk, 0, 0, 0);
    device::input::keyEvent(vk, 0, device::input::KEYEVENTF_KEYUP, 0);
  }
  std::array<device::dialogs::DialogResource, 1> m_resources;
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
