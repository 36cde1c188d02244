#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/afx/afx_controls.h"
#include "platform/afx/afx_data_exchange.h"
#include "platform/controls/control_classes.h"
#include "platform/gfx/screen.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_tree.h"

namespace {

// Ends the modal loops of the test thread when a box is never answered: the
// box then gives 0 and the test fails instead of hanging.
class QuitGuard {
 public:
  explicit QuitGuard(HWND windowOnTestThread)
      : m_thread([this, windowOnTestThread] {
          std::unique_lock lock(m_mutex);
          if (!m_done.wait_for(lock, std::chrono::seconds(10), [this] { return m_finished; })) {
            device::postQuitMessageTo(windowOnTestThread, 0);
          }
        }) {}
  ~QuitGuard() {
    {
      std::lock_guard lock(m_mutex);
      m_finished = true;
    }
    m_done.notify_all();
    m_thread.join();
  }
  QuitGuard(const QuitGuard&) = delete;
  QuitGuard& operator=(const QuitGuard&) = delete;

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  std::thread m_thread;
};

class CFormWnd : public CWnd {
 public:
  CListBox m_lbItems;
  CString m_strName;
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 20, m_lbItems);
    DDX_Text(pDX, 10, m_strName);
  }
};

class AfxWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::initScreen({240, 320, 16});
    device::startWindowSystem();
    device::controls::registerControlClasses();
    device::CreateWindowParams top;
    top.rect = {0, 0, 240, 320};
    top.style = WS_VISIBLE;
    top.procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) { return device::defWindowProc(h, m, w, l); };
    m_top = device::createWindow(top);
    Child(u"EDIT", 10, {5, 5, 200, 25}, WS_BORDER);
    Child(u"LISTBOX", 20, {5, 30, 200, 200}, 0x0003);  // LBS_NOTIFY | LBS_SORT
  }
  void TearDown() override {
    device::destroyWindow(m_top);
    device::stopWindowSystem();
  }
  void Child(const char16_t* cls, int id, RECT rect, UINT style) {
    device::CreateWindowParams params;
    params.className = cls;
    params.id = id;
    params.rect = rect;
    params.parent = m_top;
    params.style = WS_CHILD | WS_VISIBLE | style;
    ASSERT_NE(device::createWindow(params), nullptr);
  }
  HWND m_top = nullptr;
};

TEST_F(AfxWndTest, DataExchangeBindsControlsAndCopiesTextBothWays) {
  CFormWnd form;
  ASSERT_TRUE(form.Attach(m_top));
  form.m_strName = u"Office";
  ASSERT_TRUE(form.UpdateData(FALSE));
  EXPECT_EQ(device::windowText(form.GetDlgItem(10)), u"Office");
  EXPECT_EQ(form.m_lbItems.m_hWnd, form.GetDlgItem(20));

  device::setWindowText(form.GetDlgItem(10), u" typed ");
  ASSERT_TRUE(form.UpdateData(TRUE));
  EXPECT_EQ(form.m_strName, u" typed ");  // exactly as typed
  form.Detach();
}

TEST_F(AfxWndTest, ListBoxWrapperSortsAndKeepsItemData) {
  CListBox list;
  ASSERT_TRUE(list.Attach(device::dialogItem(m_top, 20)));
  int a = 1, b = 2;
  EXPECT_EQ(list.AddString(u"beta"), 0);
  EXPECT_EQ(list.AddString(u"Alpha"), 0);
  ASSERT_NE(list.SetItemDataPtr(1, &b), LB_ERR);
  ASSERT_NE(list.SetItemDataPtr(0, &a), LB_ERR);
  EXPECT_EQ(list.GetItemDataPtr(1), &b);
  EXPECT_EQ(list.GetCurSel(), LB_ERR);
  list.SetCurSel(1);
  CString text;
  list.GetText(list.GetCurSel(), text);
  EXPECT_EQ(text, u"beta");
  list.Detach();
}

TEST_F(AfxWndTest, MessageBoxIsOwnedByTheWindowUntilOkClosesIt) {
  HWND box = nullptr;
  bool ownerEnabled = true;
  std::u16string caption;
  std::u16string text;
  device::CreateWindowParams params;
  params.rect = {0, 0, 240, 320};
  params.style = WS_VISIBLE;
  params.procedure = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // The box's activation takes it from its owner: the moment to answer it.
    if (m == WM_ACTIVATE && w == 0 && box == nullptr) {
      box = reinterpret_cast<HWND>(l);
      ownerEnabled = device::isWindowEnabled(h);
      caption = device::windowText(box);
      text = device::windowText(device::dialogItem(box, -1));
      device::postMessage(box, WM_COMMAND, IDOK, 0);
    }
    return device::defWindowProc(h, m, w, l);
  };
  CWnd owner;
  ASSERT_TRUE(owner.Attach(device::createWindow(params)));
  device::setActiveWindow(owner.m_hWnd);
  {
    QuitGuard guard(owner.m_hWnd);
    EXPECT_EQ(owner.MessageBox(u"The list could not be saved.", u"Error", MB_OK), IDOK);
  }
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(caption, u"Error");
  EXPECT_EQ(text, u"The list could not be saved.");
  EXPECT_FALSE(device::isWindow(box));
  EXPECT_TRUE(device::isWindowEnabled(owner.m_hWnd));
  device::destroyWindow(owner.Detach());
}

TEST_F(AfxWndTest, MissingControlFailsTheExchange) {
  class CBroken : public CWnd {
   public:
    CString m_strValue;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 99, m_strValue); }
  } broken;
  ASSERT_TRUE(broken.Attach(m_top));
  EXPECT_FALSE(broken.UpdateData(TRUE));
}

}  // namespace
