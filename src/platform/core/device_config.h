// Settings of the emulated device itself (not of the program it runs): chosen
// on the emulator's command line or by a test before the program starts.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/core/dpi.h"

namespace device {

struct DeviceConfig {
  // The port the device's programs listen on; the device is normally alone
  // on port 1024, but tests and several emulated devices share one host.
  std::uint16_t listenPort = 1024;
  // The local address the device listens on, in network byte order; 0 is
  // every address.
  std::uint32_t listenAddress = 0;
  // When set, outbound connections go to loopback addresses only.
  bool outboundLoopbackOnly = false;

  // Limits on a served connection, so that one stuck peer cannot hold the
  // device: a reply of which the peer takes no byte for this long ends it...
  std::chrono::milliseconds sendTimeout{20'000};
  // ...so does a request that is not whole this long after its first byte
  // (between requests a peer may sit idle, see idleYield)...
  std::chrono::milliseconds requestTimeout{30'000};
  // ...and a peer that vanished is noticed by keep-alive probes, sent after
  // this long without traffic and then six more times at a sixth of it.
  std::chrono::seconds keepAliveIdle{60};
  // A viewer that has asked for nothing this long gives way to one that
  // waits to be served; alone it may stay idle for ever.
  std::chrono::milliseconds idleYield{60'000};
  // A request for the difference that finds the screen unchanged waits this
  // long for a change before the empty reply goes; whatever the viewer sends
  // meanwhile ends the wait. Shorter than a frame of a 60 Hz display, the
  // pace at which viewers ask while the screen is lively, so that pace stays
  // theirs.
  std::chrono::milliseconds changeWait{15};
  // Connecting out gives up when the viewer has not answered in this long.
  std::chrono::milliseconds connectTimeout{10'000};
  // The device's state folder (registry and the like).
  std::string homeDirectory;
  // Dots per inch of the screen, which the device's lengths in pixels are
  // scaled by (dpi.h); the emulator's options choose it from the screen's size.
  int dpi = kBaseDpi;
};

// Set before any device thread starts; read-only afterwards.
const DeviceConfig& config();
void setConfig(const DeviceConfig& config);

}  // namespace device
