#include "dialog_test_support.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "platform/controls/control_classes.h"
#include "platform/controls/control_messages.h"
#include "platform/dialogs/dialog_manager.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/gfx/screen.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_tree.h"

namespace dialog_test {
namespace {

namespace ctl = device::controls;
namespace in = device::input;

constexpr auto kTimeLimit = std::chrono::seconds(20);

std::mutex g_receivedMutex;
std::vector<Received> g_received;

void record(HWND hwnd, UINT message, WPARAM wParam) {
  std::lock_guard lock(g_receivedMutex);
  g_received.push_back({hwnd, message, wParam});
}

device::WindowProcedure fakeControl(LRESULT code, bool types) {
  return [code, types](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    switch (message) {
      case WM_GETDLGCODE: return code;
      case WM_KEYDOWN:
      case WM_KEYUP: record(hwnd, message, wParam); return 0;
      case WM_CHAR:
        record(hwnd, message, wParam);
        if (types) device::setWindowText(hwnd, device::windowText(hwnd) + static_cast<char16_t>(wParam));
        return 0;
      default: return device::defWindowProc(hwnd, message, wParam, lParam);
    }
  };
}

device::WindowProcedure fakeButton() {
  return [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    switch (message) {
      case WM_GETDLGCODE:
        return (device::windowStyle(hwnd) & ctl::BS_TYPEMASK) == ctl::BS_DEFPUSHBUTTON ? ctl::DLGC_DEFPUSHBUTTON
                                                                                       : ctl::DLGC_UNDEFPUSHBUTTON;
      case WM_LBUTTONUP: {
        const auto id = static_cast<WPARAM>(device::controlId(hwnd)) & 0xFFFF;
        device::sendMessage(device::parentOf(hwnd), WM_COMMAND, id, reinterpret_cast<LPARAM>(hwnd));
        return 0;
      }
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR: record(hwnd, message, wParam); return 0;
      default: return device::defWindowProc(hwnd, message, wParam, lParam);
    }
  };
}

void registerFakeControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    device::registerWindowClass(kLabel, [] { return fakeControl(ctl::DLGC_STATIC, false); });
    device::registerWindowClass(kEdit, [] { return fakeControl(ctl::DLGC_WANTCHARS | ctl::DLGC_WANTARROWS, true); });
    device::registerWindowClass(kGreedy, [] { return fakeControl(ctl::DLGC_WANTALLKEYS | ctl::DLGC_WANTCHARS, true); });
    device::registerWindowClass(kTabber, [] { return fakeControl(ctl::DLGC_WANTTAB | ctl::DLGC_WANTCHARS, true); });
    device::registerWindowClass(kButton, fakeButton);
  });
}

std::int32_t absolute(int pixel, int size) { return (pixel * 65536 + size - 1) / size; }

}  // namespace

Watchdog::Watchdog(HWND windowOnTestThread)
    : m_thread([this, windowOnTestThread] {
        std::unique_lock lock(m_mutex);
        if (!m_done.wait_for(lock, kTimeLimit, [this] { return m_finished; })) {
          m_fired = true;
          device::postQuitMessageTo(windowOnTestThread, 0);
        }
      }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(m_mutex);
    m_finished = true;
  }
  m_done.notify_all();
  m_thread.join();
}

bool Watchdog::fired() const {
  std::lock_guard lock(m_mutex);
  return m_fired;
}

void DialogTest::SetUp() {
  device::initScreen({kScreenWidth, kScreenHeight, 16});
  device::startWindowSystem();
  registerFakeControls();
  ctl::registerControlClasses();
  takeReceived();
}

void DialogTest::TearDown() {
  for (HWND top : device::topLevelWindows()) device::destroyWindow(top);
  // Drops what is left, a WM_QUIT passed on by a modal loop included.
  device::Message message;
  for (int i = 0; i < 10000; ++i) {
    if (device::getMessageFor(message, std::chrono::milliseconds(0)) == device::WaitResult::TimedOut) break;
  }
  device::dialogs::setApplicationMainWindow(nullptr);
  device::stopWindowSystem();
}

void DialogTest::pump(HWND dialog) {
  device::Message message;
  while (device::getMessageFor(message, std::chrono::milliseconds(30)) == device::WaitResult::Message) {
    if (!device::dialogs::isDialogMessage(dialog, message)) device::dispatchMessage(message);
  }
}

std::vector<Received> DialogTest::takeReceived() {
  std::lock_guard lock(g_receivedMutex);
  std::vector<Received> taken;
  taken.swap(g_received);
  return taken;
}

HWND DialogTest::makeMainWindow(device::WindowProcedure procedure) {
  device::CreateWindowParams params;
  params.style = WS_VISIBLE;
  params.rect = {0, 0, kScreenWidth, kScreenHeight};
  params.procedure = std::move(procedure);
  HWND main = device::createWindow(params);
  device::setActiveWindow(main);
  return main;
}

device::DialogItem DialogTest::item(int id, const char16_t* className, int x, int y, UINT style, const char16_t* text) {
  return {id, className, text, x, y, 30, 12, WS_CHILD | WS_VISIBLE | style};
}

device::DialogTemplate DialogTest::smallDialog(std::vector<device::DialogItem> items) {
  device::DialogTemplate dialog;
  dialog.x = 10;
  dialog.y = 10;
  dialog.cx = 100;
  dialog.cy = 60;
  dialog.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT;
  dialog.caption = u"Test";
  dialog.fontName = u"System";
  dialog.pointSize = 8;
  dialog.items = std::move(items);
  return dialog;
}

device::DialogTemplate DialogTest::shellDialog(std::vector<device::DialogItem> items) {
  device::DialogTemplate dialog = smallDialog(std::move(items));
  dialog.x = 0;
  dialog.y = 0;
  dialog.exStyle = WS_EX_CAPTIONOKBTN;
  return dialog;
}

void DialogTest::press(std::uint8_t key) {
  in::keyEvent(key, 0, 0, 0);
  in::keyEvent(key, 0, in::KEYEVENTF_KEYUP, 0);
}

void DialogTest::pressWithShift(std::uint8_t key) {
  in::keyEvent(VK_SHIFT, 0, 0, 0);
  press(key);
  in::keyEvent(VK_SHIFT, 0, in::KEYEVENTF_KEYUP, 0);
}

void DialogTest::tap(int x, int y) {
  const std::int32_t ax = absolute(x, kScreenWidth), ay = absolute(y, kScreenHeight);
  in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE | in::MOUSEEVENTF_LEFTDOWN, ax, ay, 0, 0);
  in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_LEFTUP, ax, ay, 0, 0);
}

void DialogTest::tapCentreOf(const RECT& screenRect) {
  const POINT c = centreOf(screenRect);
  tap(c.x, c.y);
}

}  // namespace dialog_test
