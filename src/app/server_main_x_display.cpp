#include "app/server_main_x_display.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "net/worker_state.h"
#include "platform/core/retry_delays.h"
#include "platform/core/text_conversion.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/gfx/screen.h"
#include "platform/host/device_options.h"
#include "platform/host/display_window.h"
#include "platform/net/host_address.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_position.h"
#include "platform/xdisplay/x_display_input.h"
#include "platform/xdisplay/x_display_screen.h"

namespace {

// The state line says it, as the workers say theirs.
void ShowState(const std::string& text) {
  char16_t wide[STATUS_TEXT_CHARS] = {};
  device::multiByteToWide(text.c_str(), wide, STATUS_TEXT_CHARS);
  g_szStatus.Set(wide);
  device::postMessage(g_hWndMain.load(), WM_WORKER_STATE, WORKER_X_DISPLAY, 0);
}

}  // namespace

CServedXDisplay::CServedXDisplay() = default;

CServedXDisplay::~CServedXDisplay() {
  if (m_watcher.joinable()) {
    const std::uint64_t one = 1;
    static_cast<void>(::write(m_wake, &one, sizeof one));
    m_watcher.join();
  }
  if (m_wake >= 0) ::close(m_wake);
  StopFollowing();
  device::input::setWindowEventsAsPointer(false);
  device::input::setCharacterSink(nullptr);
  device::useServedScreen(nullptr);
}

std::unique_ptr<CServedXDisplay> CServedXDisplay::Open(const device::DeviceOptions& options) {
  std::unique_ptr<CServedXDisplay> served(new CServedXDisplay());
  std::string why;
  served->m_screen = device::XDisplayScreen::open(*options.xDisplay, why);
  if (!served->m_screen) {
    std::cerr << "lumivue-server: " << why << "\n";
    return nullptr;
  }
  served->m_input = device::XDisplayInput::open(*options.xDisplay, why);
  if (!served->m_input) std::cerr << "lumivue-server: " << why << "; viewers can only watch it\n";
  if (!device::net::isLoopbackAddress(options.config.listenAddress)) {
    std::cerr << "lumivue-server: warning: serving the desktop of X display " << served->m_screen->displayName()
              << " on a non-loopback address without a login: anyone who reaches the port can see"
              << (served->m_input ? " and work" : "") << " that desktop\n";
  }
  device::useServedScreen(served->m_screen.get());
  served->m_wake = ::eventfd(0, EFD_CLOEXEC);
  if (served->m_wake >= 0) served->m_watcher = std::thread([raw = served.get()] { raw->Watch(); });
  return served;
}

void CServedXDisplay::Watch() {
  const std::string& name = m_screen->displayName();
  while (m_screen->waitUntilLost(m_wake)) {
    std::cerr << "lumivue-server: the X display " << name
              << " went away; serving its last picture and connecting to it again\n";
    ShowState("X display " + name + " lost; connecting again...");
    if (!Reconnect()) return;
    std::string why;
    if (m_input && !m_input->reconnect(why)) std::cerr << "lumivue-server: " << why << "; viewers can only watch it\n";
    std::cerr << "lumivue-server: the X display " << name << " is back: " << m_screen->width() << "x"
              << m_screen->height() << "x" << m_screen->bitsPerPixel() << "\n";
    ShowState("X display " + name + " is back");
  }
}

bool CServedXDisplay::Reconnect() {
  for (device::RetryDelays delays;;) {
    if (!Pause(delays.next())) return false;
    std::string why;
    if (m_screen->reconnect(why)) return true;
  }
}

bool CServedXDisplay::Pause(std::chrono::milliseconds delay) const {
  pollfd wake{m_wake, POLLIN, 0};
  return ::poll(&wake, 1, static_cast<int>(delay.count())) == 0;
}

device::input::InputSink CServedXDisplay::TakeInput() {
  using device::input::InjectedEvent;
  device::XDisplayInput* input = m_input.get();
  device::input::InputSink deviceConsumer = device::input::setInputSink([input](const InjectedEvent& event) {
    if (input == nullptr) return;
    if (event.kind == InjectedEvent::Kind::Key) {
      input->key(event.virtualKey, (event.flags & device::input::KEYEVENTF_KEYUP) == 0);
      return;
    }
    // As on the device, every pointer event places the pointer.
    if ((event.flags & device::input::MOUSEEVENTF_ABSOLUTE) != 0) {
      input->pointerTo(event.x, event.y);
    } else {
      input->pointerBy(event.x, event.y);
    }
    if ((event.flags & device::input::MOUSEEVENTF_LEFTDOWN) != 0) input->leftButton(true);
    if ((event.flags & device::input::MOUSEEVENTF_LEFTUP) != 0) input->leftButton(false);
  });
  device::input::setCharacterSink([input](char16_t character) {
    if (input != nullptr) input->type(character);
  });
  device::input::setInputBarrier(
      [input](std::chrono::milliseconds timeout) { return input == nullptr || input->sync(timeout); });
  device::input::setWindowEventsAsPointer(true);
  return deviceConsumer;
}

void CServedXDisplay::FollowMainDialog(device::DisplayWindow& window) {
  device::setShowWindowObserver([&window](HWND hwnd, bool visible) {
    if (hwnd == device::dialogs::applicationMainWindow()) window.setHidden(!visible);
  });
}

void CServedXDisplay::StopFollowing() { device::setShowWindowObserver(nullptr); }
