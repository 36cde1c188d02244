// The emulated device running the program: sets the device up from its
// options, applies the single-instance rule, and runs the application until
// its main dialog is closed, Ctrl+C or a termination signal. It says on
// stderr where it listens and why it ends.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/listening_lines.h"
#include "app/server_app.h"
#include "app/server_main_backend.h"
#include "net/listen_observer.h"
#include "platform/controls/control_classes.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/host/device_options.h"
#include "platform/host/display_window.h"
#include "platform/host/single_instance.h"
#include "platform/registry/registry_database.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog_resources.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/resources.h"
#include "platform/ui/test_card.h"
#include "platform/ui/wallpaper_png.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_tree.h"
#include "res/dialog_templates.h"
#include "res/program_resources.h"

CServerApp theApp;

namespace {

// Asks the device's main thread to bring the program forward.
constexpr UINT kComeForward = WM_USER + 1;

// What ended the device, when it was not its main dialog.
enum class Ending { DialogClosed, Signal, DeviceWindowClosed };
std::atomic<Ending> g_ending{Ending::DialogClosed};

// The home folder holds the registry and the single-instance lock: a device
// that cannot keep them must not run as if it could.
bool UsableHome(const std::string& home, std::string& why) {
  if (home.empty()) {
    why = "no folder named";
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(home, error);
  if (error) {
    why = error.message();
    return false;
  }
  std::string probe = home + "/.write-test-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// The first time the device listens it says where, with its home and screen;
// when it cannot, it says why every time.
void PrintListening(const device::DeviceOptions& options, const CServedBackend& served) {
  auto lines = std::make_shared<CListeningLines>(options.config.homeDirectory, served.description, served.realDisplay);
  SetListenObserver([lines](const ListenReport& report) {
    device::recordListeningPort(report.listening ? report.port : 0);
    std::cerr << lines->Lines(report);
  });
}

void PrintEnding() {
  switch (g_ending.load()) {
    case Ending::DialogClosed:
      std::cerr << "lumivue-server: the main dialog was closed (its ok, Enter or Escape); switching the device off\n";
      break;
    case Ending::Signal: std::cerr << "lumivue-server: asked to stop; switching the device off\n"; break;
    case Ending::DeviceWindowClosed:
      std::cerr << "lumivue-server: the device window was closed; switching the device off\n";
      break;
  }
}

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
      g_ending = Ending::Signal;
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

// While the main dialog hides (a viewer it connected out to is served), the
// device window leaves the real display too: it would cover what is served.
void FollowMainDialog(device::DisplayWindow& window) {
  device::setShowWindowObserver([&window](HWND hwnd, bool visible) {
    if (hwnd == device::dialogs::applicationMainWindow()) window.setHidden(!visible);
  });
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts, so that every thread leaves them to the watcher.
  const sigset_t signals = ProcessSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A write to an X display that has just gone fails like any other.
  std::signal(SIGPIPE, SIG_IGN);

  std::string error;
  auto options = device::parseDeviceOptions({argv + 1, argv + argc}, error);
  if (!options) {
    std::cerr << "lumivue-server: " << error << "\n(lumivue-server --help lists the options)\n";
    return 2;
  }
  if (options->help) {
    std::cout << device::deviceOptionsUsage();
    return 0;
  }
  // The device window shows on the display served, where the viewer sees it
  // too. Set before any thread starts, so nothing reads the environment meanwhile.
  if (options->served && options->served->option == "--display" && !options->served->name.empty()) {
    ::setenv("DISPLAY", options->served->name.c_str(), 1);
  }
  device::setConfig(options->config);
  if (std::string why; !UsableHome(options->config.homeDirectory, why)) {
    std::cerr << "lumivue-server: cannot use the home folder '" << options->config.homeDirectory << "': " << why
              << "\n";
    return 1;
  }
  if (const device::InstanceClaim claim = device::claimSingleInstance(); !claim.mayRun) {
    std::cerr << "lumivue-server: already running on this device ("
              << (claim.runningPort ? "listening on port " + std::to_string(*claim.runningPort) : "not listening")
              << "); brought it forward\n";
    return 0;
  }
  device::initScreen(options->screen);
  CServedBackend served = OpenServedBackend(*options);
  if (!served.backend) return 1;
  theApp.m_pBackend = served.backend.get();
  if (options->testCard) {
    device::paintTestCard();
  } else if (options->wallpaperPath.empty()) {
    device::paintDesktop();
  } else if (std::string why; !device::loadWallpaperPng(options->wallpaperPath, &why)) {
    std::cerr << "lumivue-server: cannot load the wallpaper '" << options->wallpaperPath << "': " << why << "\n";
    return 1;
  }
  device::installResources(&ProgramResources());
  device::installDialogResources(ProgramDialogs());
  device::startWindowSystem();
  device::controls::registerControlClasses();

  std::unique_ptr<device::DisplayWindow> display;
  HWND mainThreadWindow = device::createMessageWindow([&display](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == kComeForward) ComeForward(display.get());
    return 0;
  });
  std::thread signalWatcher = WatchSignals(mainThreadWindow);

  if (options->window) {
    display = device::DisplayWindow::open(options->windowScale);
    if (!display) {
      std::cerr << "lumivue-server: cannot open the device window\n";
      pthread_kill(signalWatcher.native_handle(), SIGTERM);
      signalWatcher.join();
      return 1;
    }
    // Closing the device window switches the device off.
    display->onClose([mainThreadWindow] {
      g_ending = Ending::DeviceWindowClosed;
      device::postQuitMessageTo(mainThreadWindow, 0);
    });
    if (served.realDisplay) FollowMainDialog(*display);
  }

  PrintListening(*options, served);
  const int exitCode = AfxWinMain();
  PrintEnding();

  if (signalWatcher.joinable()) {
    pthread_kill(signalWatcher.native_handle(), SIGTERM);
    signalWatcher.join();
  }
  device::setShowWindowObserver(nullptr);
  display.reset();
  device::destroyWindow(mainThreadWindow);
  device::registry::closeRegistry();
  device::stopWindowSystem();
  served.backend.reset();
  return exitCode;
}
