#include "platform/xdisplay/x_display_backend.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/core/retry_delays.h"
#include "platform/ui/injected_event_delivery.h"

namespace device {

std::unique_ptr<XDisplayBackend> XDisplayBackend::open(std::string_view displayName, Reporter reporter,
                                                       std::string& error) {
  std::unique_ptr<XDisplayScreen> screen = XDisplayScreen::open(displayName, error);
  if (!screen) return nullptr;
  std::string why;
  std::unique_ptr<XDisplayInput> input = XDisplayInput::open(displayName, why);
  if (!input) reporter(why + "; viewers can only watch it", {});
  return std::unique_ptr<XDisplayBackend>(
      new XDisplayBackend(std::move(screen), std::move(input), std::move(reporter)));
}

XDisplayBackend::XDisplayBackend(std::unique_ptr<XDisplayScreen> screen, std::unique_ptr<XDisplayInput> input,
                                 Reporter reporter)
    : m_screen(std::move(screen)), m_input(std::move(input)), m_report(std::move(reporter)) {
  m_wake = ::eventfd(0, EFD_CLOEXEC);
  if (m_wake >= 0) m_watcher = std::thread([this] { watch(); });
}

XDisplayBackend::~XDisplayBackend() {
  if (m_watcher.joinable()) {
    const std::uint64_t one = 1;
    static_cast<void>(::write(m_wake, &one, sizeof one));
    m_watcher.join();
  }
  if (m_wake >= 0) ::close(m_wake);
}

void XDisplayBackend::inject(const input::InjectedEvent& event) {
  if (m_input != nullptr) deliverInjected(*m_input, event);
}

// A watch-only display takes the character as typed, to nowhere.
bool XDisplayBackend::type(char16_t character) { return m_input == nullptr || m_input->type(character); }

bool XDisplayBackend::waitUntilHandled(std::chrono::milliseconds timeout) {
  return m_input == nullptr || m_input->sync(timeout);
}

void XDisplayBackend::watch() {
  const std::string& name = m_screen->displayName();
  while (m_screen->waitUntilLost(m_wake)) {
    m_report("the X display " + name + " went away; serving its last picture and connecting to it again",
             "X display " + name + " lost; connecting again...");
    if (!reconnect()) return;
    std::string why;
    if (m_input && !m_input->reconnect(why)) m_report(why + "; viewers can only watch it", {});
    m_report("the X display " + name + " is back: " + std::to_string(m_screen->width()) + "x" +
                 std::to_string(m_screen->height()) + "x" + std::to_string(m_screen->bitsPerPixel()),
             "X display " + name + " is back");
  }
}

bool XDisplayBackend::reconnect() {
  for (RetryDelays delays;;) {
    if (!pause(delays.next())) return false;
    std::string why;
    if (m_screen->reconnect(why)) return true;
  }
}

bool XDisplayBackend::pause(std::chrono::milliseconds delay) const {
  pollfd wake{m_wake, POLLIN, 0};
  return ::poll(&wake, 1, static_cast<int>(delay.count())) == 0;
}

}  // namespace device
