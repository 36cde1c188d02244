// Settings of the emulated device itself (not of the program it runs): chosen
// on the emulator's command line or by a test before the program starts.
#pragma once

#include <cstdint>
#include <string>

namespace device {

struct DeviceConfig {
  // The port the device's programs listen on; the device is normally alone
  // on port 1024, but tests and several emulated devices share one host.
  std::uint16_t listenPort = 1024;
  // When set, outbound connections go to loopback addresses only.
  bool outboundLoopbackOnly = false;
  // The device's state folder (registry and the like).
  std::string homeDirectory;
};

// Set before any device thread starts; read-only afterwards.
const DeviceConfig& config();
void setConfig(const DeviceConfig& config);

}  // namespace device
