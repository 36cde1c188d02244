// Modal dialogs: the owner is disabled while the dialog's own loop runs, that
// loop keeps dispatching everything else, and nesting unwinds in order.
#include "platform/dialogs/modal_dialog.h"

#include <string>
#include <thread>
#include <vector>

#include "dialog_test_support.h"
#include "platform/dialogs/dialog.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"

namespace {

namespace dlg = device::dialogs;
using dialog_test::DialogTest;

constexpr UINT kWorkerMessage = WM_USER + 20;
constexpr UINT kOpenInner = WM_USER + 1;
constexpr int kOwnerButton = 77;

class ModalDialogTest : public DialogTest {
 protected:
  const char* yesNo(bool value) { return value ? "yes" : "no"; }
  std::vector<std::string> m_events;
};

TEST_F(ModalDialogTest, OwnerIsDisabledWhileTheDialogRunsAndItsButtonIgnoresTaps) {
  std::vector<int> ownerCommands;
  HWND main = makeMainWindow([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_COMMAND) ownerCommands.push_back(static_cast<int>(wParam & 0xFFFF));
    return device::defWindowProc(hwnd, message, wParam, lParam);
  });
  device::CreateWindowParams button;
  button.className = dialog_test::kButton;
  button.style = WS_CHILD | WS_VISIBLE;
  button.rect = {20, 280, 100, 300};  // below the dialog
  button.parent = main;
  button.id = kOwnerButton;
  ASSERT_NE(device::createWindow(button), nullptr);

  dialog_test::Watchdog watchdog(main);
  const INT_PTR result = dlg::dialogBox(
      smallDialog({item(5, dialog_test::kEdit, 4, 4, WS_TABSTOP)}), main,
      [&](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
          tap(60, 290);
          press(VK_ESCAPE);
        }
        if (message == WM_COMMAND && wParam == IDCANCEL) {
          m_events.push_back(std::string("cancel; owner enabled ") + yesNo(device::isWindowEnabled(main)));
        }
        return 0;
      },
      0);
  EXPECT_FALSE(watchdog.fired());
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(m_events, std::vector<std::string>{"cancel; owner enabled no"});
  EXPECT_TRUE(ownerCommands.empty());
  EXPECT_TRUE(device::isWindowEnabled(main));
  EXPECT_EQ(device::activeWindow(), main);

  // The same tap once the dialog is gone reaches the button.
  tap(60, 290);
  pump(main);
  EXPECT_EQ(ownerCommands, std::vector<int>{kOwnerButton});
}

TEST_F(ModalDialogTest, AMessagePostedToTheOwnerFromAnotherThreadIsHandledDuringTheLoop) {
  HWND dialog = nullptr;
  HWND main = makeMainWindow([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != kWorkerMessage) return device::defWindowProc(hwnd, message, wParam, lParam);
    m_events.push_back("worker message " + std::to_string(wParam) + "," + std::to_string(lParam) + "; dialog running " +
                       yesNo(device::isWindow(dialog)));
    dlg::endDialog(dialog, 42);
    return 0;
  });
  dialog_test::Watchdog watchdog(main);
  std::thread worker;
  const INT_PTR result = dlg::dialogBox(
      smallDialog({}), main,
      [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
          dialog = hwnd;
          worker = std::thread([main] { device::postMessage(main, kWorkerMessage, 1, 2); });
        }
        return 0;
      },
      0);
  worker.join();
  EXPECT_FALSE(watchdog.fired());
  EXPECT_EQ(result, 42);
  EXPECT_EQ(m_events, std::vector<std::string>{"worker message 1,2; dialog running yes"});
  EXPECT_FALSE(device::isWindow(dialog));
  EXPECT_TRUE(device::isWindowEnabled(main));
}

// The outer dialog is owned by the main window, the inner one by the outer
// dialog; neither names an owner.
TEST_F(ModalDialogTest, NestedDialogsWithoutOwnersDisableAndRestoreInTurn) {
  HWND main = makeMainWindow(device::defWindowProc);
  dlg::setApplicationMainWindow(main);
  dialog_test::Watchdog watchdog(main);
  HWND outer = nullptr;
  HWND inner = nullptr;
  auto state = [&](const char* what) {
    m_events.push_back(std::string(what) + ": main " + yesNo(device::isWindowEnabled(main)) + ", outer " +
                       yesNo(device::isWindowEnabled(outer)) + ", active " +
                       (device::activeWindow() == inner   ? "inner"
                        : device::activeWindow() == outer ? "outer"
                                                          : "other"));
  };
  const dlg::DialogProcedure innerProcedure = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_INITDIALOG) {
      inner = hwnd;
      press(VK_ESCAPE);
      return 1;  // the focus goes to the inner dialog's control before it is activated
    }
    if (message == WM_COMMAND && wParam == IDCANCEL) state("inner cancel");
    return 0;
  };
  const auto outerTemplate =
      smallDialog({item(6, dialog_test::kEdit, 4, 4, WS_TABSTOP), item(7, dialog_test::kEdit, 40, 4, WS_TABSTOP)});
  const INT_PTR result = dlg::dialogBox(
      outerTemplate, nullptr,
      [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        switch (message) {
          case WM_INITDIALOG:
            outer = hwnd;
            device::setFocus(device::dialogItem(hwnd, 7));
            device::postMessage(hwnd, kOpenInner, 0, 0);
            return 0;  // the focus is chosen
          case kOpenInner: {
            const INT_PTR innerResult = dlg::dialogBox(smallDialog({item(8, dialog_test::kEdit, 4, 4, WS_TABSTOP)}),
                                                       nullptr, innerProcedure, 0);
            state(("inner returned " + std::to_string(innerResult)).c_str());
            m_events.push_back("outer focus " + std::to_string(device::controlId(device::focusWindow())));
            press(VK_RETURN);
            return 1;
          }
          case WM_COMMAND:
            if (wParam == IDOK) state("outer ok");
            return 0;
          default: return 0;
        }
      },
      0);
  state(("outer returned " + std::to_string(result)).c_str());
  EXPECT_FALSE(watchdog.fired());
  EXPECT_EQ(m_events, (std::vector<std::string>{
                          "inner cancel: main no, outer no, active inner",
                          "inner returned 2: main no, outer yes, active outer",
                          "outer focus 7",
                          "outer ok: main no, outer yes, active outer",
                          "outer returned 1: main yes, outer no, active other",
                      }));
  EXPECT_EQ(device::activeWindow(), main);
}

TEST_F(ModalDialogTest, QuitEndsTheLoopAndIsPostedAgainForTheLoopsOutside) {
  HWND main = makeMainWindow(device::defWindowProc);
  HWND dialog = nullptr;
  const INT_PTR result = dlg::dialogBox(
      smallDialog({}), main,
      [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
          dialog = hwnd;
          device::postQuitMessage(7);
        }
        return 0;
      },
      0);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(device::isWindow(dialog));
  EXPECT_TRUE(device::isWindowEnabled(main));
  device::Message message;
  EXPECT_EQ(device::getMessageFor(message, std::chrono::milliseconds(0)), device::WaitResult::Quit);
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 7u);
}

TEST_F(ModalDialogTest, ADialogEndedDuringInitialisationReturnsWithoutRunning) {
  HWND main = makeMainWindow(device::defWindowProc);
  bool activated = false;
  const INT_PTR result = dlg::dialogBox(
      smallDialog({}), main,
      [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) dlg::endDialog(hwnd, 9);
        activated |= message == WM_ACTIVATE && wParam != 0;
        return 0;
      },
      0);
  EXPECT_EQ(result, 9);
  EXPECT_FALSE(activated);
  EXPECT_TRUE(device::isWindowEnabled(main));
}

TEST_F(ModalDialogTest, ADialogThatCannotBeMadeReturnsMinusOneAndLeavesTheOwnerAlone) {
  HWND main = makeMainWindow(device::defWindowProc);
  EXPECT_EQ(dlg::dialogBox(smallDialog({item(1, u"NoSuchClass", 4, 4, 0)}), main, nullptr, 0), -1);
  EXPECT_TRUE(device::isWindowEnabled(main));
}

TEST_F(ModalDialogTest, MainWindowIsForgottenOnceDestroyed) {
  HWND main = makeMainWindow(device::defWindowProc);
  dlg::setApplicationMainWindow(main);
  EXPECT_EQ(dlg::applicationMainWindow(), main);
  device::destroyWindow(main);
  EXPECT_EQ(dlg::applicationMainWindow(), nullptr);
}

}  // namespace
