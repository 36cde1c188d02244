#include "net/server_thread.h"

#include <cerrno>
#include <chrono>

#include "net/command_loop.h"
#include "net/connection_limits.h"
#include "net/listen_observer.h"
#include "net/worker_state.h"
#include "platform/core/device_config.h"
#include "platform/core/thread.h"
#include "platform/core/wide_format.h"
#include "platform/net/socket.h"
#include "platform/ui/held_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/resources.h"
#include "res/resource_ids.h"

namespace {

// Short enough that a cleared g_bServerRunning is noticed well within the
// dialog's 2000 ms wait for this thread.
constexpr std::chrono::milliseconds kPollInterval{200};

// As long as the system allows: viewers that come while one is served wait here.
constexpr int kBacklog = 0x7FFFFFFF;

constexpr const char16_t* kPortInUse = u"Not listening: port %d is in use.";
constexpr const char16_t* kCannotListen = u"Not listening: port %d cannot be used.";

void Report(LPARAM state) { device::postMessage(g_hWndMain.load(), WM_WORKER_STATE, WORKER_LISTENER, state); }

void ReportWaiting() {
  char16_t text[STATUS_TEXT_CHARS];
  device::loadString(IDS_WAITING, text, STATUS_TEXT_CHARS);
  g_szStatus.Set(text);
  Report(LISTEN_WAITING);
}

void ReportConnected(const device::net::Socket& viewer) {
  char16_t format[STATUS_TEXT_CHARS];
  device::loadString(IDS_CLIENT_CONNECTED, format, STATUS_TEXT_CHARS);
  std::uint32_t address = 0;
  if (viewer.peerAddress(address)) {
    // Network byte order: the first byte in memory is the first number shown.
    const auto* b = reinterpret_cast<const std::uint8_t*>(&address);
    char16_t text[STATUS_TEXT_CHARS];
    device::formatWide(text, STATUS_TEXT_CHARS, format, {b[0], b[1], b[2], b[3]});
    g_szStatus.Set(text);
  }
  Report(LISTEN_CONNECTED);
}

// The state line says plainly that nobody can reach the device; the program
// hears why through the listen observer.
void ReportNotListening(std::uint16_t port, int error) {
  char16_t text[STATUS_TEXT_CHARS];
  device::formatWide(text, STATUS_TEXT_CHARS, error == EADDRINUSE ? kPortInUse : kCannotListen, {port});
  g_szStatus.Set(text);
  ReportListening({false, device::config().listenAddress, port, error});
  Report(LISTEN_STOPPED);
}

// Waits for the viewer's next byte: false when the connection is to end
// instead, because the wait failed or because another viewer waits to be
// served and the served one has asked for nothing since `yieldAt`.
bool NextByteComes(const device::net::Socket& viewer, const device::net::Socket& listener,
                   std::chrono::steady_clock::time_point yieldAt) {
  // Alone, the viewer may take as long as it likes; whoever comes wakes us.
  const int ready = viewer.waitReadable(listener, device::net::Socket::kForever);
  if (ready != 2) return ready == 1;
  // The newcomer stays pending, so from here only the viewer is watched.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(yieldAt - std::chrono::steady_clock::now());
  return left.count() > 0 && viewer.waitReadable(left) == 1;
}

// Serves the viewer until its connection ends, or until it yields to a
// viewer that waits. Only commands count as asking: a peer that sends other
// bytes now and then is as idle as one that sends nothing.
void Serve(device::net::Socket& viewer, const device::net::Socket& listener, device::Backend& backend) {
  ReportConnected(viewer);
  // What the viewer leaves held is let go when it goes.
  device::HeldInputRelease held(backend);
  viewer.setNoDelay();
  ApplyConnectionLimits(viewer);
  auto lastAsked = std::chrono::steady_clock::now();
  while (NextByteComes(viewer, listener, lastAsked + device::config().idleYield)) {
    std::uint8_t next = 0;
    const bool command = viewer.peek(&next, 1) == 1 && IsCommand(next);
    if (ServeCommand(viewer, held) == 0) break;
    // From the end of the reply: the viewer cannot ask while it is answered.
    if (command) lastAsked = std::chrono::steady_clock::now();
  }
  viewer.close();
  ReportWaiting();
}

}  // namespace

std::uint32_t ServerThread(void* parameter) {
  device::Backend& backend = *static_cast<device::Backend*>(parameter);
  const device::DeviceConfig& config = device::config();
  {
    device::net::Socket listener = device::net::Socket::tcp();
    if (!listener.valid() || !listener.bind(config.listenAddress, config.listenPort) || !listener.listen(kBacklog)) {
      ReportNotListening(config.listenPort, errno);
      return 0;
    }
    ReportListening({true, config.listenAddress, listener.localPort(), 0});
    ReportWaiting();
    while (g_hWndMain.load() != nullptr && g_bServerRunning.load() != 0 && !device::currentThreadCancelled()) {
      if (listener.waitReadable(kPollInterval) != 1) continue;
      device::net::Socket viewer = listener.accept();
      if (!viewer.valid()) continue;
      Serve(viewer, listener, backend);
    }
  }
  g_szStatus.Clear();
  Report(LISTEN_STOPPED);
  return 0;
}
