#include "app/server_main_x_display.h"

#include <iostream>
#include <string>

#include "platform/dialogs/modal_dialog.h"
#include "platform/gfx/screen.h"
#include "platform/host/device_options.h"
#include "platform/host/display_window.h"
#include "platform/net/host_address.h"
#include "platform/ui/input.h"
#include "platform/ui/window_position.h"
#include "platform/xdisplay/x_display_input.h"
#include "platform/xdisplay/x_display_screen.h"

CServedXDisplay::CServedXDisplay() = default;

CServedXDisplay::~CServedXDisplay() {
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
  return served;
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
