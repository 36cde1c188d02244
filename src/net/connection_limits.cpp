#include "net/connection_limits.h"

#include <algorithm>

#include "platform/core/device_config.h"

namespace {
constexpr int kKeepAliveProbes = 6;
}  // namespace

void ApplyConnectionLimits(device::net::Socket& socket) {
  const device::DeviceConfig& config = device::config();
  socket.setSendTimeout(config.sendTimeout);
  // Probes at a sixth of the idle time: a vanished peer is noticed after
  // about twice the idle time.
  const std::chrono::seconds interval =
      std::max<std::chrono::seconds>(config.keepAliveIdle / kKeepAliveProbes, std::chrono::seconds(1));
  socket.setKeepAlive(config.keepAliveIdle, interval, kKeepAliveProbes);
}
