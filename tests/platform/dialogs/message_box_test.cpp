// The message box: its template, closing it, and showing it for a worker
// thread that waits until the user has closed it.
#include "platform/dialogs/message_box.h"

#include <atomic>
#include <thread>

#include "dialog_test_support.h"
#include "platform/controls/control_messages.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/dialog_manager.h"
#include "platform/dialogs/dialog_units.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/gfx/screen.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace {

namespace dlg = device::dialogs;
namespace ctl = device::controls;
using dialog_test::DialogTest;

class MessageBoxTest : public DialogTest {};

TEST_F(MessageBoxTest, TemplateHoldsTheTextAndADefaultOkButtonAndFitsTheScreen) {
  const device::DialogTemplate box = dlg::messageBoxTemplate(u"setsockopt failed", u"Error");
  EXPECT_EQ(box.caption, u"Error");
  EXPECT_EQ(dlg::frameKindOf(box.style, box.exStyle), dlg::FrameKind::captioned);
  ASSERT_EQ(box.items.size(), 2u);
  EXPECT_EQ(box.items[0].className, u"STATIC");
  EXPECT_EQ(box.items[0].text, u"setsockopt failed");
  EXPECT_EQ(box.items[1].id, IDOK);
  EXPECT_EQ(box.items[1].className, u"BUTTON");
  EXPECT_EQ(box.items[1].text, u"OK");
  EXPECT_EQ(box.items[1].style & ctl::BS_TYPEMASK, ctl::BS_DEFPUSHBUTTON);
  EXPECT_NE(box.items[1].style & WS_TABSTOP, 0u);
  // The button lies below the text, inside the box.
  EXPECT_GE(box.items[1].y, box.items[0].y + box.items[0].cy);
  EXPECT_LE(box.items[1].y + box.items[1].cy, box.cy);
  const RECT window =
      dlg::dialogWindowRect(box, dlg::systemBaseUnits(), dialog_test::kScreenWidth, dialog_test::kScreenHeight);
  EXPECT_GE(window.left, 0);
  EXPECT_GE(window.top, 0);
  EXPECT_LE(window.right, dialog_test::kScreenWidth);
  EXPECT_LE(window.bottom, dialog_test::kScreenHeight);
  EXPECT_EQ(window.left, dialog_test::kScreenWidth - window.right);  // centred
}

TEST_F(MessageBoxTest, ALongTextWrapsIntoATallerBox) {
  const device::DialogTemplate shortBox = dlg::messageBoxTemplate(u"setsockopt failed", u"Error");
  const device::DialogTemplate longBox = dlg::messageBoxTemplate(
      u"The connection to the listening client could not be set up because the socket refused an option", u"Error");
  EXPECT_GT(longBox.items[0].cy, shortBox.items[0].cy);
  EXPECT_GT(longBox.cy, shortBox.cy);
  EXPECT_EQ(longBox.cx, shortBox.cx);
}

TEST_F(MessageBoxTest, EnterEscapeAndATapOnOkAllCloseItWithIdOk) {
  const struct {
    const char* name;
    bool tapOk;
    std::uint8_t key;
  } cases[] = {{"Enter", false, VK_RETURN}, {"Escape", false, VK_ESCAPE}, {"tap", true, 0}};
  for (const auto& c : cases) {
    HWND box = nullptr;
    bool ownerEnabled = true;
    // The box's activation takes it from its owner: the moment to act.
    HWND owner = makeMainWindow([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_ACTIVATE && wParam == 0 && box == nullptr) {
        box = reinterpret_cast<HWND>(lParam);
        ownerEnabled = device::isWindowEnabled(hwnd);
        if (c.tapOk) {
          tapCentreOf(device::windowRect(device::dialogItem(box, IDOK)));
        } else {
          press(c.key);
        }
      }
      return device::defWindowProc(hwnd, message, wParam, lParam);
    });
    dialog_test::Watchdog watchdog(owner);
    EXPECT_EQ(dlg::messageBox(owner, u"setsockopt failed", u"Error", MB_OK), IDOK) << c.name;
    EXPECT_FALSE(watchdog.fired()) << c.name;
    EXPECT_FALSE(ownerEnabled) << c.name;
    EXPECT_FALSE(device::isWindow(box)) << c.name;
    EXPECT_TRUE(device::isWindowEnabled(owner)) << c.name;
    EXPECT_EQ(device::activeWindow(), owner) << c.name;
    device::destroyWindow(owner);
  }
}

// The box is shown by the main window's thread, which owns the screen and
// paints it; the worker waits in messageBox until OK is tapped.
TEST_F(MessageBoxTest, FromAWorkerThreadTheBoxIsDrawnAndReturnsOnceOkIsTapped) {
  constexpr UINT kSnapshot = WM_USER + 3;
  HWND box = nullptr;
  std::u16string caption, text;
  device::Rgb captionPixel;
  HWND main = dlg::createDialog(
      smallDialog({item(5, dialog_test::kEdit, 4, 4, WS_TABSTOP)}), nullptr,
      [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_ACTIVATE && wParam == 0 && box == nullptr) {
          box = reinterpret_cast<HWND>(lParam);
          device::postMessage(hwnd, kSnapshot, 0, 0);
        }
        if (message == kSnapshot) {
          device::updateScreen();
          const RECT frame = device::windowRect(box);
          captionPixel = device::screen().pixel(frame.left + 2, frame.top + 2);
          caption = device::windowText(box);
          text = device::windowText(device::childrenOf(box).front());
          tapCentreOf(device::windowRect(device::dialogItem(box, IDOK)));
          return 1;
        }
        return 0;
      },
      0);
  ASSERT_NE(main, nullptr);
  dlg::setApplicationMainWindow(main);
  dialog_test::Watchdog watchdog(main);

  std::atomic<int> result{-1};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result = dlg::messageBox(nullptr, u"setsockopt failed", u"Error", MB_OK);
    done = true;
    device::postMessage(main, WM_NULL, 0, 0);  // wakes the loop below
  });
  device::Message message;
  while (!done && device::getMessage(message)) {
    if (!dlg::isDialogMessage(main, message)) device::dispatchMessage(message);
  }
  worker.join();
  EXPECT_FALSE(watchdog.fired());
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(caption, u"Error");
  EXPECT_EQ(text, u"setsockopt failed");
  // The caption bar's dark blue: the box was painted.
  EXPECT_LT(int{captionPixel.red}, 0x20);
  EXPECT_GT(int{captionPixel.blue}, 0x60);
  EXPECT_FALSE(device::isWindow(box));
  // Without an owner the box left the main window enabled, and gave it the activation back.
  EXPECT_TRUE(device::isWindowEnabled(main));
  EXPECT_EQ(device::activeWindow(), main);
}

}  // namespace
