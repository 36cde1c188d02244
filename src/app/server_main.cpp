// The emulated device running the server: sets the device up from its
// options, starts the listening worker and prints each state it reports
// until Ctrl+C or a termination signal.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "net/server_thread.h"
#include "net/worker_state.h"
#include "platform/desktop.h"
#include "platform/display_window.h"
#include "platform/device_options.h"
#include "platform/message_queue.h"
#include "platform/screen.h"
#include "platform/text_conversion.h"
#include "platform/thread.h"
#include "res/program_resources.h"

namespace {

constexpr std::chrono::milliseconds kStopWait{2000};

std::string StatusAsUtf8() {
  const std::u16string status = g_szStatus.Get();
  char text[STATUS_TEXT_CHARS * 4];
  return device::wideToMultiByte(status.c_str(), text, sizeof text) > 0 ? std::string(text) : std::string();
}

// Signals are taken by a thread of their own, which asks the main loop to end:
// nothing else is safe to do inside a signal handler.
std::thread WatchForStopSignals(HWND window) {
  return std::thread([window] {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    int received = 0;
    sigwait(&signals, &received);
    device::postQuitMessageTo(window, 0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = device::parseDeviceOptions({argv + 1, argv + argc}, error);
  if (!options) {
    std::cerr << "lumivue-server: " << error << "\n" << device::deviceOptionsUsage();
    return 2;
  }
  device::setConfig(options->config);
  device::initScreen(options->screen);
  if (options->wallpaperPath.empty()) {
    device::paintDesktop();
  } else if (!device::loadWallpaperPng(options->wallpaperPath)) {
    std::cerr << "lumivue-server: cannot load wallpaper '" << options->wallpaperPath << "'\n";
    return 1;
  }
  device::installResources(&ProgramResources());

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  int exitCode = 0;
  HWND window = device::createMessageWindow([&exitCode](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != WM_WORKER_STATE) return 0;
    if (wParam == WORKER_LISTENER && lParam == LISTEN_STOPPED) {
      std::cerr << "lumivue-server: cannot listen on port " << device::config().listenPort << "\n";
      exitCode = 1;
      device::postQuitMessage(1);
      return 0;
    }
    std::cout << StatusAsUtf8() << std::endl;
    return 0;
  });
  g_hWndMain.store(window);
  std::thread signalWatcher = WatchForStopSignals(window);

  std::unique_ptr<device::DisplayWindow> display;
  if (options->window) {
    display = device::DisplayWindow::open();
    if (!display) {
      std::cerr << "lumivue-server: cannot open the device window\n";
      exitCode = 1;
      device::postQuitMessage(1);
    } else {
      // Closing the device window switches the device off.
      display->onClose([window] { device::postQuitMessageTo(window, 0); });
    }
  }

  g_bServerRunning.store(1);
  std::unique_ptr<device::Thread> server = device::Thread::start(ServerThread, nullptr);
  if (server) server->setPriority(device::THREAD_PRIORITY_LOWEST);

  device::Message message;
  while (device::getMessage(message)) device::dispatchMessage(message);

  g_bServerRunning.store(0);
  if (server) {
    server->wait(kStopWait);
    server->terminate();
  }
  if (signalWatcher.joinable()) {
    pthread_kill(signalWatcher.native_handle(), SIGTERM);
    signalWatcher.join();
  }
  display.reset();
  device::destroyWindow(window);
  return exitCode;
}
