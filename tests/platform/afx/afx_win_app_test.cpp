// The application object's start-up, with a dialog as its main window.
#include "platform/afx/afx_win_app.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/afx/afx_dialog.h"
#include "platform/afx/afx_paint_dc.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr unsigned kTemplateId = 901;

const device::DialogTemplate& MainTemplate() {
  static const device::DialogTemplate dialog =
      FullScreenTemplate(u"Main", {{1000, u"STATIC", u"", 7, 7, 116, 8, 0x50020000}});
  return dialog;
}

// Paints a green square in the top-left corner of its client area, then
// closes itself with Escape.
class CMainDlg : public CDialog {
 public:
  CMainDlg() : CDialog(kTemplateId) {}
  HWND m_hMainSeen = nullptr;
  bool m_bPainted = false;
  BOOL OnInitDialog() override {
    m_hMainSeen = device::dialogs::applicationMainWindow();
    return CDialog::OnInitDialog();
  }
  void OnPaint() {
    CPaintDC dc(this);
    if (dc.canvas() == nullptr) return;
    dc.canvas()->fillRect({0, 0, 10, 10}, device::gdi::RGB(0, 255, 0));
    if (!m_bPainted) device::input::keyEvent(0x1B, 0, 0, 0);
    m_bPainted = true;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
 public:
  INT_PTR m_nResult = 0;
  BOOL InitInstance() override {
    CMainDlg dlg;
    m_pMainWnd = &dlg;
    m_nResult = dlg.DoModal();
    m_bSawMain = dlg.m_hMainSeen != nullptr;
    m_bPainted = dlg.m_bPainted;
    m_pMainWnd = nullptr;
    return FALSE;
  }
  int ExitInstance() override { return 7; }
  bool m_bSawMain = false;
  bool m_bPainted = false;
};

class AfxWinAppTest : public DialogFixture {
 protected:
  AfxWinAppTest() : DialogFixture(kTemplateId, MainTemplate()) {}
};

TEST_F(AfxWinAppTest, InitInstanceRunsTheMainDialogAndFalseEndsTheProgram) {
  CTestApp app;
  ASSERT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxWinMain(), 7);  // ExitInstance's code
  EXPECT_EQ(app.m_nResult, IDCANCEL);
  EXPECT_TRUE(app.m_bSawMain);  // the main dialog owns modal dialogs without an owner
  EXPECT_TRUE(app.m_bPainted);  // its paint handler had a canvas
}

TEST_F(AfxWinAppTest, RunDispatchesUntilQuitAndGivesItsCode) {
  class CLoopApp : public CWinApp {
   public:
    BOOL InitInstance() override {
      device::postQuitMessage(3);
      return TRUE;
    }
  } app;
  EXPECT_EQ(AfxWinMain(), 3);
}

TEST(AfxPaintDcTest, NoCanvasOutsidePainting) {
  CWnd wnd;
  CPaintDC dc(&wnd);
  EXPECT_EQ(dc.canvas(), nullptr);
}

}  // namespace
