#include "platform/xdisplay/x_display_backend.h"

#include <utility>

#include "platform/ui/injected_event_delivery.h"

namespace device {

std::unique_ptr<XDisplayBackend> XDisplayBackend::open(std::string_view displayName, Reporter reporter,
                                                       std::string& error) {
  std::unique_ptr<XDisplayScreen> screen = XDisplayScreen::open(displayName, error);
  if (!screen) return nullptr;
  std::string why;
  std::unique_ptr<XDisplayInput> input = XDisplayInput::open(displayName, why);
  if (!input) reporter(ReconnectingWatcher::watchOnlyLine(why), {});
  return std::unique_ptr<XDisplayBackend>(
      new XDisplayBackend(std::move(screen), std::move(input), std::move(reporter)));
}

XDisplayBackend::XDisplayBackend(std::unique_ptr<XDisplayScreen> screen, std::unique_ptr<XDisplayInput> input,
                                 Reporter reporter)
    : m_screen(std::move(screen)),
      m_input(std::move(input)),
      m_watcher(*m_screen,
                {.described = "the X display " + m_screen->displayName(),
                 .named = "X display " + m_screen->displayName(),
                 .waitUntilLost = [this](int wakeFd) { return m_screen->waitUntilLost(wakeFd); },
                 .reconnectScreen = [this](std::string& why) { return m_screen->reconnect(why); },
                 .reconnectInput = [this](std::string& why) { return m_input == nullptr || m_input->reconnect(why); }},
                std::move(reporter)) {}

void XDisplayBackend::inject(const input::InjectedEvent& event) {
  if (m_input != nullptr) deliverInjected(*m_input, event);
}

// A watch-only display takes the character as typed, to nowhere.
bool XDisplayBackend::type(char16_t character) { return m_input == nullptr || m_input->type(character); }

bool XDisplayBackend::waitUntilHandled(std::chrono::milliseconds timeout) {
  return m_input == nullptr || m_input->sync(timeout);
}

}  // namespace device
