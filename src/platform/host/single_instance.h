// One running instance of the program per device: the first start holds a
// lock in the device's home folder; a later start, whichever executable it
// runs (another build, a copy), asks the holder to come forward and ends.
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>

namespace device {

// What a later start sends the running instance; the program waits for it
// (with sigwait, say) and brings its window to the front.
inline constexpr int kComeForwardSignal = SIGUSR1;

struct InstanceClaim {
  // True when this process may run: it now holds the lock (kept until it
  // exits), or no holder could be reached within about ten seconds. False
  // when another instance has been asked to come forward: this one should end.
  bool mayRun = true;
  // Where that other instance listens, when it said (recordListeningPort).
  std::optional<std::uint16_t> runningPort;
};
InstanceClaim claimSingleInstance();

// The holder of the lock tells later starts the port it listens on, or that
// it listens on none (0), so that they can say where the device is.
void recordListeningPort(std::uint16_t port);

}  // namespace device
