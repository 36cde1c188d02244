#include "main_dialog_driver.h"

#include <atomic>
#include <thread>

#include "app/server_dlg.h"
#include "net/worker_state.h"
#include "platform/controls/control_classes.h"
#include "platform/core/device_config.h"
#include "platform/dialogs/dialog_codes.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/gfx/screen.h"
#include "platform/registry/registry_database.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog_resources.h"
#include "platform/ui/emulated_backend.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"
#include "res/dialog_templates.h"
#include "res/program_resources.h"
#include "support/free_port.h"
#include "support/wait_for.h"

namespace app_test {
namespace {

namespace in = device::input;
using namespace std::chrono_literals;

constexpr std::uint8_t kShift = 0x10;

std::int32_t Absolute(int pixel, int size) { return (pixel * 65536 + size / 2) / size; }

void KeyStroke(std::uint8_t vk, bool shifted) {
  if (shifted) in::keyEvent(kShift, 0, 0, 0);
  in::keyEvent(vk, 0, 0, 0);
  in::keyEvent(vk, 0, in::KEYEVENTF_KEYUP, 0);
  if (shifted) in::keyEvent(kShift, 0, in::KEYEVENTF_KEYUP, 0);
}

}  // namespace

void Driver::Tap(POINT p) const {
  const std::int32_t x = Absolute(p.x, device::systemMetric(device::SM_CXSCREEN));
  const std::int32_t y = Absolute(p.y, device::systemMetric(device::SM_CYSCREEN));
  in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_MOVE | in::MOUSEEVENTF_LEFTDOWN, x, y, 0, 0);
  in::mouseEvent(in::MOUSEEVENTF_ABSOLUTE | in::MOUSEEVENTF_LEFTUP, x, y, 0, 0);
}

void Driver::TapControl(int id) const {
  const RECT r = device::windowRect(device::dialogItem(m_dialog, id));
  // Left of the middle: a combo box's field, not its arrow.
  Tap({r.left + (r.right - r.left) / 3, (r.top + r.bottom) / 2});
}

void Driver::Key(UINT vk) const { KeyStroke(static_cast<std::uint8_t>(vk), false); }

void Driver::Type(std::string_view text) const {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') {
      KeyStroke(static_cast<std::uint8_t>(c - 'a' + 'A'), false);
    } else if (c >= 'A' && c <= 'Z') {
      KeyStroke(static_cast<std::uint8_t>(c), true);
    } else if (c >= '0' && c <= '9') {
      KeyStroke(static_cast<std::uint8_t>(c), false);
    } else if (c == '.') {
      KeyStroke(0xBE, false);
    } else if (c == ':') {
      KeyStroke(0xBA, true);
    } else {
      ADD_FAILURE() << "no key for '" << c << "'";
    }
  }
}

std::u16string Driver::Text(int id) const { return device::windowText(device::dialogItem(m_dialog, id)); }

bool Driver::Enabled(int id) const { return device::isWindowEnabled(device::dialogItem(m_dialog, id)); }

bool Driver::DialogVisible() const { return device::isWindowVisible(m_dialog); }

bool Driver::WaitUntil(const std::string& what, const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout) const {
  if (test_support::WaitFor(condition, timeout)) return true;
  ADD_FAILURE() << "timed out waiting until " << what;
  return false;
}

void MainDialogTest::SetUp() {
  m_port = test_support::FreeLoopbackPort();
  StartDevice({240, 320, 16}, device::kBaseDpi);
}

void MainDialogTest::TearDown() { StopDevice(); }

void MainDialogTest::RestartDevice(const device::ScreenMode& screen, int dpi) {
  StopDevice();
  StartDevice(screen, dpi);
}

void MainDialogTest::StartDevice(const device::ScreenMode& screen, int dpi) {
  device::DeviceConfig config;
  config.listenPort = m_port;
  config.outboundLoopbackOnly = true;
  config.homeDirectory = m_home.path();
  config.dpi = dpi;
  Configure(config);
  device::setConfig(config);
  device::registry::openRegistry(m_home.path() + "/registry.sqlite3");
  device::initScreen(screen);
  device::paintDesktop();
  device::installResources(&ProgramResources());
  device::installDialogResources(ProgramDialogs());
  device::startWindowSystem();
  device::controls::registerControlClasses();
  g_szStatus.Clear();
  g_bOutboundActive = 0;
  g_hWndMain = nullptr;
}

void MainDialogTest::StopDevice() {
  device::dialogs::setApplicationMainWindow(nullptr);
  device::stopWindowSystem();
  device::registry::closeRegistry();
  device::setConfig({});
  g_hWndMain = nullptr;
}

std::intptr_t MainDialogTest::Run(const std::function<void(Driver&)>& script) {
  std::atomic<bool> scriptDone{false};
  std::thread driver([&] {
    test_support::WaitFor([] { return g_hWndMain.load() != nullptr; });
    const HWND dialog = g_hWndMain.load();
    if (dialog == nullptr) {
      ADD_FAILURE() << "the main dialog did not start";
    } else {
      Driver d(dialog);
      script(d);
      device::postMessage(dialog, WM_COMMAND, IDOK, 0);
    }
    scriptDone = true;
  });
  // A script that hangs ends the dialog's loops instead of the test run.
  std::thread watchdog([&] {
    if (!test_support::WaitFor([&] { return scriptDone.load(); }, 60s)) {
      ADD_FAILURE() << "the script did not finish";
      if (const HWND dialog = g_hWndMain.load(); dialog != nullptr) device::postQuitMessageTo(dialog, 0);
    }
  });
  std::intptr_t result = 0;
  {
    // As the program runs it: the application's main window, which shows the
    // boxes of the worker threads.
    CWinApp app;
    device::EmulatedBackend backend;
    CServerDlg dlg(backend);
    app.m_pMainWnd = &dlg;
    result = dlg.DoModal();
    app.m_pMainWnd = nullptr;
  }
  driver.join();
  watchdog.join();
  return result;
}

}  // namespace app_test
