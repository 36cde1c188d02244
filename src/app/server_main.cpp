// The emulated device running the program: sets the device up from its
// options, applies the single-instance rule, and runs the application until
// its main dialog is closed, Ctrl+C or a termination signal.
#include <pthread.h>

#include <csignal>
#include <iostream>
#include <thread>

#include "app/server_app.h"
#include "platform/controls/control_classes.h"
#include "platform/desktop.h"
#include "platform/device_options.h"
#include "platform/dialogs/dialog_resources.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/display_window.h"
#include "platform/message_queue.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/single_instance.h"
#include "platform/window_lookup.h"
#include "platform/window_paint.h"
#include "platform/window_system.h"
#include "res/dialog_templates.h"
#include "res/program_resources.h"

CServerApp theApp;

namespace {

// Asks the device's main thread to bring the program forward.
constexpr UINT kComeForward = WM_USER + 1;

sigset_t ProcessSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, device::kComeForwardSignal);
  return signals;
}

// Signals are taken by a thread of their own, which hands them to the main
// thread as messages: nothing else is safe to do inside a signal handler.
// A quit message ends every modal loop, the main dialog's included.
std::thread WatchSignals(HWND mainThreadWindow) {
  return std::thread([mainThreadWindow] {
    const sigset_t signals = ProcessSignals();
    for (;;) {
      int received = 0;
      if (sigwait(&signals, &received) != 0) continue;
      if (received == device::kComeForwardSignal) {
        device::postMessage(mainThreadWindow, kComeForward, 0, 0);
        continue;
      }
      device::postQuitMessageTo(mainThreadWindow, 0);
      return;
    }
  });
}

// The main dialog comes to the front, unless a dialog it runs is there
// already; the device's window on the desktop is raised too.
void ComeForward(device::DisplayWindow* display) {
  std::cerr << "lumivue-server: started again; coming forward\n";
  const HWND main = device::dialogs::applicationMainWindow();
  if (main != nullptr && device::isWindowEnabled(main)) device::setForegroundWindow(main);
  if (display != nullptr) display->raise();
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts, so that every thread leaves them to the watcher.
  const sigset_t signals = ProcessSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::string error;
  auto options = device::parseDeviceOptions({argv + 1, argv + argc}, error);
  if (!options) {
    std::cerr << "lumivue-server: " << error << "\n" << device::deviceOptionsUsage();
    return 2;
  }
  device::setConfig(options->config);
  if (!device::claimSingleInstance()) {
    std::cerr << "lumivue-server: already running on this device; brought it forward\n";
    return 0;
  }
  device::initScreen(options->screen);
  if (options->wallpaperPath.empty()) {
    device::paintDesktop();
  } else if (!device::loadWallpaperPng(options->wallpaperPath)) {
    std::cerr << "lumivue-server: cannot load wallpaper '" << options->wallpaperPath << "'\n";
    return 1;
  }
  device::installResources(&ProgramResources());
  device::dialogs::installDialogResources(ProgramDialogs());
  device::startWindowSystem();
  device::controls::registerControlClasses();

  std::unique_ptr<device::DisplayWindow> display;
  HWND mainThreadWindow = device::createMessageWindow([&display](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == kComeForward) ComeForward(display.get());
    return 0;
  });
  std::thread signalWatcher = WatchSignals(mainThreadWindow);

  if (options->window) {
    display = device::DisplayWindow::open();
    if (!display) {
      std::cerr << "lumivue-server: cannot open the device window\n";
      pthread_kill(signalWatcher.native_handle(), SIGTERM);
      signalWatcher.join();
      return 1;
    }
    // Closing the device window switches the device off.
    display->onClose([mainThreadWindow] { device::postQuitMessageTo(mainThreadWindow, 0); });
  }

  const int exitCode = AfxWinMain();

  if (signalWatcher.joinable()) {
    pthread_kill(signalWatcher.native_handle(), SIGTERM);
    signalWatcher.join();
  }
  display.reset();
  device::destroyWindow(mainThreadWindow);
  device::registry::closeRegistry();
  device::stopWindowSystem();
  return exitCode;
}
