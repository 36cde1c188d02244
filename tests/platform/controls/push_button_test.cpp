// Push buttons: which stylus and key actions click, and the pressed state.
#include <functional>
#include <vector>

#include "control_test_support.h"

namespace controls_test {
namespace {

class PushButtonTest : public ControlTest {
 public:
  static constexpr RECT kRect{20, 40, 120, 64};
  HWND MakeButton(UINT style = BS_PUSHBUTTON) {
    return Create(u"BUTTON", u"&Connect", WS_TABSTOP | style, kRect, 1001);
  }
};

TEST_F(PushButtonTest, NotificationsOfEachAction) {
  const struct {
    const char* action;
    bool enabled;
    std::function<void(PushButtonTest&, HWND)> act;
    std::vector<Note> expected;
  } cases[] = {
      {"tap inside", true, [](PushButtonTest& t, HWND) { t.Tap(70, 50); }, {{1001, BN_CLICKED}}},
      {"press inside, release outside",
       true,
       [](PushButtonTest& t, HWND) {
         t.Press(70, 50);
         t.MoveTo(150, 50);
         t.Release(150, 50);
       },
       {}},
      {"slide out and back in",
       true,
       [](PushButtonTest& t, HWND) {
         t.Press(70, 50);
         t.MoveTo(70, 100);
         t.MoveTo(30, 45);
         t.Release(30, 45);
       },
       {{1001, BN_CLICKED}}},
      {"tap while disabled", false, [](PushButtonTest& t, HWND) { t.Tap(70, 50); }, {}},
      {"space",
       true,
       [](PushButtonTest& t, HWND b) {
         device::setFocus(b);
         t.Key(static_cast<std::uint8_t>(VK_SPACE));
       },
       {{1001, BN_CLICKED}}},
      {"space held, focus lost",
       true,
       [](PushButtonTest& t, HWND b) {
         device::setFocus(b);
         t.KeyDown(static_cast<std::uint8_t>(VK_SPACE));
         t.Pump();
         device::setFocus(nullptr);
         t.KeyUp(static_cast<std::uint8_t>(VK_SPACE));
         t.Pump();
       },
       {}},
      {"BM_CLICK", true, [](PushButtonTest&, HWND b) { Send(b, BM_CLICK); }, {{1001, BN_CLICKED}}},
      {"BM_CLICK while disabled", false, [](PushButtonTest&, HWND b) { Send(b, BM_CLICK); }, {}},
      {"BM_SETSTATE", true, [](PushButtonTest&, HWND b) { Send(b, BM_SETSTATE, 1); }, {}},
  };
  for (const auto& c : cases) {
    HWND button = MakeButton();
    device::enableWindow(button, c.enabled);
    m_notes.clear();
    c.act(*this, button);
    EXPECT_EQ(m_notes, c.expected) << c.action;
    device::destroyWindow(button);
  }
}

TEST_F(PushButtonTest, ClickComesOnReleaseAndThePressedStateFollowsTheStylus) {
  HWND button = MakeButton();
  Press(70, 50);
  EXPECT_TRUE(m_notes.empty());
  EXPECT_EQ(Send(button, BM_GETSTATE) & BST_PUSHED, BST_PUSHED);
  EXPECT_EQ(device::focusWindow(), button);
  MoveTo(150, 50);
  EXPECT_EQ(Send(button, BM_GETSTATE) & BST_PUSHED, 0);
  MoveTo(25, 60);
  EXPECT_EQ(Send(button, BM_GETSTATE) & BST_PUSHED, BST_PUSHED);
  Release(25, 60);
  EXPECT_EQ(Send(button, BM_GETSTATE) & BST_PUSHED, 0);
  EXPECT_EQ(m_notes, (std::vector<Note>{{1001, BN_CLICKED}}));
  EXPECT_EQ(device::captureWindow(), nullptr);
}

TEST_F(PushButtonTest, DisabledWhilePressedDoesNotClick) {
  HWND button = MakeButton();
  Press(70, 50);
  device::enableWindow(button, false);
  Release(70, 50);
  EXPECT_TRUE(m_notes.empty());
  EXPECT_EQ(Send(button, BM_GETSTATE) & BST_PUSHED, 0);
  EXPECT_EQ(device::captureWindow(), nullptr);
}

TEST_F(PushButtonTest, SetStyleMovesTheDefaultLook) {
  HWND button = MakeButton(BS_DEFPUSHBUTTON);
  Send(button, BM_SETSTYLE, BS_PUSHBUTTON, 1);
  EXPECT_EQ(Send(button, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(device::windowStyle(button) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(device::windowStyle(button) & WS_TABSTOP, WS_TABSTOP);
}

}  // namespace
}  // namespace controls_test
