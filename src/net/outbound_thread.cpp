#include "net/outbound_thread.h"

#include <arpa/inet.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "net/command_loop.h"
#include "net/connection_limits.h"
#include "net/worker_state.h"
#include "platform/core/device_config.h"
#include "platform/core/wide_format.h"
#include "platform/net/host_address.h"
#include "platform/ui/held_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/resources.h"
#include "res/resource_ids.h"

namespace {

constexpr const char16_t* kNoAnswer = u"Not connected: no answer in %d s.";

// The port as the classic text-to-integer reading gives it (leading blanks,
// a sign, digits up to the first non-digit, 0 without any), cut to 16 bits.
std::uint16_t PortFromText(const char* text) { return static_cast<std::uint16_t>(std::strtol(text, nullptr, 10)); }

bool HostAddress(const char* host, std::uint32_t& address) {
  if (*host == '\0') return false;  // an empty host never means this device
  address = device::net::parseDottedAddress(host);
  if (address != device::net::INADDR_NONE_VALUE) return true;
  return device::net::resolveHostName(host, address);
}

void Report(LPARAM state) { device::postMessage(g_hWndMain.load(), WM_WORKER_STATE, WORKER_OUTBOUND, state); }

// The attempt ended unanswered: the state line says so after the worker ends.
void SetNoAnswer() {
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(device::config().connectTimeout);
  char16_t text[STATUS_TEXT_CHARS];
  device::formatWide(text, STATUS_TEXT_CHARS, kNoAnswer, {seconds.count()});
  g_szStatus.Set(text);
}

}  // namespace

device::net::Socket ConnectToClient(const char* target, OutboundReporter& reporter, bool& timedOut) {
  timedOut = false;
  // As large as the target itself, so that a long host keeps its port.
  char working[TARGET_TEXT_BYTES];
  std::strncpy(working, target, sizeof working - 1);
  working[sizeof working - 1] = '\0';

  char* colon = std::strchr(working, ':');
  if (colon == nullptr) return {};
  const std::uint16_t port = PortFromText(colon + 1);
  *colon = '\0';

  device::net::Socket socket = device::net::Socket::tcp();
  if (!socket.valid()) return {};
  std::uint32_t address = 0;
  if (!HostAddress(working, address)) return {};
  if (!socket.connect(address, htons(port), device::config().connectTimeout)) {
    timedOut = errno == ETIMEDOUT;
    return {};
  }
  if (!socket.setNoDelay()) {
    reporter.SocketOptionFailed();
    return {};
  }
  return socket;
}

std::uint32_t OutboundThread(void* parameter) {
  const auto& request = *static_cast<const OutboundRequest*>(parameter);
  g_bOutboundActive = 1;
  bool timedOut = false;
  {
    device::net::Socket viewer = ConnectToClient(request.target, *request.reporter, timedOut);
    if (viewer.valid()) {
      char16_t text[STATUS_TEXT_CHARS];
      device::loadString(IDS_OUTBOUND_CONNECTED, text, STATUS_TEXT_CHARS);
      g_szStatus.Set(text);
      Report(OUTBOUND_CONNECTED);
      ApplyConnectionLimits(viewer);
      request.reporter->ServingStarted();
      {
        // What the viewer leaves held is let go when it goes.
        device::HeldInputRelease held(*request.backend);
        while (ServeCommand(viewer, held) != 0) {
        }
      }
      request.reporter->ServingEnded();
    }
  }
  if (timedOut) {
    SetNoAnswer();
  } else {
    g_szStatus.Clear();
  }
  g_bOutboundActive = 0;
  Report(OUTBOUND_ENDED);
  return 0;
}
