#include "platform/wayland/wayland_backend.h"

#include <utility>

#include "platform/ui/injected_event_delivery.h"

namespace device {

std::unique_ptr<WaylandBackend> WaylandBackend::open(std::string_view socket, Reporter reporter, std::string& error) {
  std::unique_ptr<WaylandScreen> screen = WaylandScreen::open(socket, error);
  if (!screen) return nullptr;
  std::string why;
  std::unique_ptr<WaylandInput> input = WaylandInput::open(socket, why);
  if (!input) reporter(ReconnectingWatcher::watchOnlyLine(why), {});
  return std::unique_ptr<WaylandBackend>(new WaylandBackend(std::move(screen), std::move(input), std::move(reporter)));
}

WaylandBackend::WaylandBackend(std::unique_ptr<WaylandScreen> screen, std::unique_ptr<WaylandInput> input,
                               Reporter reporter)
    : m_screen(std::move(screen)),
      m_input(std::move(input)),
      m_watcher(*m_screen,
                {.described = "the Wayland compositor at " + m_screen->socketName(),
                 .named = "Wayland compositor " + m_screen->socketName(),
                 .waitUntilLost = [this](int wakeFd) { return m_screen->waitUntilLost(wakeFd); },
                 .reconnectScreen = [this](std::string& why) { return m_screen->reconnect(why); },
                 .reconnectInput = [this](std::string& why) { return m_input == nullptr || m_input->reconnect(why); }},
                std::move(reporter)) {}

void WaylandBackend::inject(const input::InjectedEvent& event) {
  if (m_input != nullptr) deliverInjected(*m_input, event);
}

// A watch-only output takes the character as typed, to nowhere.
bool WaylandBackend::type(char16_t character) { return m_input == nullptr || m_input->type(character); }

bool WaylandBackend::waitUntilHandled(std::chrono::milliseconds timeout) {
  return m_input == nullptr || m_input->sync(timeout);
}

}  // namespace device
