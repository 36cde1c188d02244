// One running instance of a program per device: the first start holds a lock
// named after the executable's path in the device's home folder; a later
// start asks the holder to come forward and ends.
#pragma once

#include <csignal>
#include <string>

namespace device {

// What a later start sends the running instance; the program waits for it
// (with sigwait, say) and brings its window to the front.
inline constexpr int kComeForwardSignal = SIGUSR1;

// The lock file for the executable at `programPath` in the device's home
// folder; the path's backslashes count as slashes.
std::string instanceLockPath(const std::string& programPath);

// True when this process may run: it now holds the lock (kept until it
// exits), or no holder could be reached within about ten seconds. False when
// another instance has been asked to come forward: this one should end.
bool claimSingleInstance();

}  // namespace device
