// A dialog made from a template: its window, its controls in template order
// with the template's ids, classes, texts, styles and converted rectangles,
// and WM_INITDIALOG once everything exists.
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/dialog_units.h"
#include "platform/dialogs/tab_order.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "res/dialog_templates.h"

namespace {

namespace dlg = device::dialogs;
using dialog_test::DialogTest;

class DialogCreateTest : public DialogTest {};

RECT expectedRect(const device::DialogItem& item, POINT origin) {
  const RECT r = dlg::dialogUnitsToPixels({item.x, item.y, item.x + item.cx, item.y + item.cy}, dlg::systemBaseUnits());
  return {r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
}

void expectControlsAsTemplated(HWND dialog, const device::DialogTemplate& t) {
  const std::vector<HWND> children = device::childrenOf(dialog);
  ASSERT_EQ(children.size(), t.items.size());
  const POINT origin = dlg::dialogContentOrigin(dialog);
  for (std::size_t i = 0; i < t.items.size(); ++i) {
    const device::DialogItem& item = t.items[i];
    HWND control = children[i];
    SCOPED_TRACE(std::string(item.text.begin(), item.text.end()) + " id " + std::to_string(item.id));
    EXPECT_EQ(device::controlId(control), item.id);
    EXPECT_EQ(device::className(control), item.className);
    EXPECT_EQ(device::windowText(control), item.text);
    EXPECT_EQ(device::windowStyle(control), item.style);
    POINT topLeft{0, 0};
    device::clientToScreen(control, topLeft);
    const RECT expected = expectedRect(item, origin);
    const RECT client = device::clientRect(control);
    EXPECT_EQ(topLeft.x, expected.left);
    EXPECT_EQ(topLeft.y, expected.top);
    EXPECT_EQ(client.right, expected.right - expected.left);
    // A combo box's template height is that of its dropped list; its window
    // is as tall as its field.
    if (item.className == u"COMBOBOX") {
      EXPECT_LE(client.bottom, expected.bottom - expected.top);
    } else {
      EXPECT_EQ(client.bottom, expected.bottom - expected.top);
    }
  }
}

TEST_F(DialogCreateTest, MainDialogControlsLieUnderTheTopBarAsTheTemplateSays) {
  const device::DialogTemplate& t = ServerDialogTemplate();
  HWND dialog = dlg::createDialog(t, nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(device::className(dialog), dlg::kDialogClassName);
  EXPECT_EQ(device::windowText(dialog), u"LumivueServer");
  EXPECT_EQ(device::windowExStyle(dialog), WS_EX_CAPTIONOKBTN | WS_EX_APPWINDOW);
  const RECT window = device::windowRect(dialog);
  EXPECT_EQ(window.right - window.left, dialog_test::kScreenWidth);
  EXPECT_EQ(window.bottom - window.top, dialog_test::kScreenHeight);
  EXPECT_EQ(dlg::dialogContentOrigin(dialog).y, dlg::kShellBarHeight);
  expectControlsAsTemplated(dialog, t);
  for (HWND control : device::childrenOf(dialog)) {
    const RECT r = device::windowRect(control);
    EXPECT_GE(r.top, dlg::kShellBarHeight);
    EXPECT_LE(r.bottom, dialog_test::kScreenHeight - dlg::kShellBarHeight);
    EXPECT_LE(r.right, dialog_test::kScreenWidth);
  }
  // The Connect button starts disabled; the address box is read-only and multi-line.
  EXPECT_FALSE(device::isWindowEnabled(device::dialogItem(dialog, 1001)));
  EXPECT_TRUE(device::isWindowVisible(dialog));
  EXPECT_EQ(device::activeWindow(), dialog);
}

TEST_F(DialogCreateTest, ClientDialogsAreMadeAsTheirTemplatesSay) {
  for (const device::DialogTemplate* t : {&ClientsDialogTemplate(), &ClientDialogTemplate()}) {
    HWND dialog = dlg::createDialog(*t, nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    expectControlsAsTemplated(dialog, *t);
    device::destroyWindow(dialog);
  }
}

TEST_F(DialogCreateTest, FirstFocusIsTheFirstEnabledVisibleTabStop) {
  const struct {
    const device::DialogTemplate* dialog;
    int expected;
  } cases[] = {
      {&ServerDialogTemplate(), 1002},  // Connect (1001) comes first but starts disabled
      {&ClientsDialogTemplate(), 1006},
      {&ClientDialogTemplate(), 1000},
  };
  for (const auto& c : cases) {
    HWND dialog = dlg::createDialog(*c.dialog, nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(device::controlId(dlg::controlOf(dialog, device::focusWindow())), c.expected);
    device::destroyWindow(dialog);
  }
}

TEST_F(DialogCreateTest, InitDialogComesOnceAfterTheControlsWithFirstTabStopAndParameter) {
  struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::size_t children;
  };
  std::vector<Seen> seen;
  const auto t = smallDialog({item(-1, dialog_test::kLabel, 4, 4, 0),
                              item(11, dialog_test::kEdit, 4, 20, WS_TABSTOP | WS_DISABLED),
                              item(12, dialog_test::kEdit, 40, 20, WS_TABSTOP)});
  HWND dialog = dlg::createDialog(
      t, nullptr,
      [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_INITDIALOG || message == WM_CREATE)
          seen.push_back({message, wParam, lParam, device::childrenOf(hwnd).size()});
        return 0;
      },
      1234);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_INITDIALOG);
  EXPECT_EQ(seen[0].wParam, reinterpret_cast<WPARAM>(device::dialogItem(dialog, 12)));
  EXPECT_EQ(seen[0].lParam, 1234);
  EXPECT_EQ(seen[0].children, 3u);
}

// Hidden, so that no activation hands out the focus afterwards.
TEST_F(DialogCreateTest, InitDialogAnswerDecidesWhetherTheFocusMoves) {
  auto t =
      smallDialog({item(11, dialog_test::kEdit, 4, 4, WS_TABSTOP), item(12, dialog_test::kEdit, 40, 4, WS_TABSTOP)});
  t.style &= ~WS_VISIBLE;
  const struct {
    const char* name;
    INT_PTR answer;  // to WM_INITDIALOG
    bool focusOwnControl;
    int expected;
  } cases[] = {
      {"TRUE: first tab stop", 1, false, 11},
      {"FALSE: left alone", 0, false, 0},
      {"FALSE after choosing the focus", 0, true, 12},
  };
  for (const auto& c : cases) {
    device::setFocus(nullptr);
    HWND dialog = dlg::createDialog(
        t, nullptr,
        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> INT_PTR {
          if (message != WM_INITDIALOG) return 0;
          if (c.focusOwnControl) device::setFocus(device::dialogItem(hwnd, 12));
          return c.answer;
        },
        0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(device::controlId(device::focusWindow()), c.expected) << c.name;
    device::destroyWindow(dialog);
  }
}

TEST_F(DialogCreateTest, ControlOfAnUnknownClassFailsTheWholeDialog) {
  const std::size_t before = device::topLevelWindows().size();
  const auto t = smallDialog({item(11, dialog_test::kEdit, 4, 4, WS_TABSTOP), item(12, u"NoSuchClass", 40, 4, 0)});
  bool initialised = false;
  HWND dialog = dlg::createDialog(
      t, nullptr,
      [&](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
        initialised |= message == WM_INITDIALOG;
        return 0;
      },
      0);
  EXPECT_EQ(dialog, nullptr);
  EXPECT_FALSE(initialised);
  EXPECT_EQ(device::topLevelWindows().size(), before);
}

TEST_F(DialogCreateTest, OwnerIsTheTopLevelWindowOfTheGivenOne) {
  HWND main = makeMainWindow(device::defWindowProc);
  device::CreateWindowParams child;
  child.className = dialog_test::kEdit;
  child.style = WS_CHILD | WS_VISIBLE;
  child.rect = {0, 0, 10, 10};
  child.parent = main;
  HWND inner = device::createWindow(child);
  HWND dialog = dlg::createDialog(smallDialog({}), inner, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(device::ownerOf(dialog), main);
  EXPECT_EQ(device::parentOf(dialog), nullptr);
  EXPECT_TRUE(dlg::isDialog(dialog));
  EXPECT_FALSE(dlg::isDialog(main));
}

TEST_F(DialogCreateTest, WithoutWsVisibleTheDialogStaysHidden) {
  auto t = smallDialog({item(11, dialog_test::kEdit, 4, 4, WS_TABSTOP)});
  t.style &= ~WS_VISIBLE;
  HWND dialog = dlg::createDialog(t, nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(device::isWindowVisible(dialog));
  // The focus goes in all the same.
  EXPECT_EQ(device::controlId(device::focusWindow()), 11);
}

}  // namespace
