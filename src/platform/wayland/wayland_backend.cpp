#include "platform/wayland/wayland_backend.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/ui/injected_event_delivery.h"

namespace device {

std::unique_ptr<WaylandBackend> WaylandBackend::open(std::string_view socket, Reporter reporter, std::string& error) {
  std::unique_ptr<WaylandScreen> screen = WaylandScreen::open(socket, error);
  if (!screen) return nullptr;
  std::string why;
  std::unique_ptr<WaylandInput> input = WaylandInput::open(socket, why);
  if (!input) reporter(why + "; viewers can only watch it", {});
  return std::unique_ptr<WaylandBackend>(new WaylandBackend(std::move(screen), std::move(input), std::move(reporter)));
}

WaylandBackend::WaylandBackend(std::unique_ptr<WaylandScreen> screen, std::unique_ptr<WaylandInput> input,
                               Reporter reporter)
    : m_screen(std::move(screen)), m_input(std::move(input)), m_report(std::move(reporter)) {
  m_wake = ::eventfd(0, EFD_CLOEXEC);
  if (m_wake < 0) return;
  m_watcher = std::thread([this] {
    if (!m_screen->waitUntilLost(m_wake)) return;
    const std::string& name = m_screen->socketName();
    m_report("the Wayland compositor at " + name + " went away; serving its last picture",
             "Wayland compositor " + name + " lost");
  });
}

WaylandBackend::~WaylandBackend() {
  if (m_watcher.joinable()) {
    const std::uint64_t one = 1;
    static_cast<void>(::write(m_wake, &one, sizeof one));
    m_watcher.join();
  }
  if (m_wake >= 0) ::close(m_wake);
}

void WaylandBackend::inject(const input::InjectedEvent& event) {
  if (m_input != nullptr) deliverInjected(*m_input, event);
}

// A watch-only output takes the character as typed, to nowhere.
bool WaylandBackend::type(char16_t character) { return m_input == nullptr || m_input->type(character); }

bool WaylandBackend::waitUntilHandled(std::chrono::milliseconds timeout) {
  return m_input == nullptr || m_input->sync(timeout);
}

}  // namespace device
