#include "platform/ui/reconnecting_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

#include "platform/core/retry_delays.h"

namespace device {

ReconnectingWatcher::ReconnectingWatcher(const CaptureSource& screen, Display display, Backend::Reporter reporter)
    : m_screen(screen), m_display(std::move(display)), m_report(std::move(reporter)) {
  m_wake = ::eventfd(0, EFD_CLOEXEC);
  if (m_wake >= 0) m_thread = std::thread([this] { watch(); });
}

ReconnectingWatcher::~ReconnectingWatcher() {
  if (m_thread.joinable()) {
    const std::uint64_t one = 1;
    static_cast<void>(::write(m_wake, &one, sizeof one));
    m_thread.join();
  }
  if (m_wake >= 0) ::close(m_wake);
}

std::string ReconnectingWatcher::watchOnlyLine(std::string_view why) {
  return std::string(why) + "; viewers can only watch it";
}

void ReconnectingWatcher::watch() {
  while (m_display.waitUntilLost(m_wake)) {
    m_report(m_display.described + " went away; serving its last picture and connecting to it again",
             m_display.named + " lost; connecting again...");
    if (!reconnect()) return;
    std::string why;
    if (!m_display.reconnectInput(why)) m_report(watchOnlyLine(why), {});
    m_report(m_display.described + " is back: " + std::to_string(m_screen.width()) + "x" +
                 std::to_string(m_screen.height()) + "x" + std::to_string(m_screen.bitsPerPixel()),
             m_display.named + " is back");
  }
}

bool ReconnectingWatcher::reconnect() {
  for (RetryDelays delays;;) {
    if (!pause(delays.next())) return false;
    std::string why;
    if (m_display.reconnectScreen(why)) return true;
  }
}

bool ReconnectingWatcher::pause(std::chrono::milliseconds delay) const {
  pollfd wake{m_wake, POLLIN, 0};
  return ::poll(&wake, 1, static_cast<int>(delay.count())) == 0;
}

}  // namespace device
