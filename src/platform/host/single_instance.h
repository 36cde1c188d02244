// One running instance of the program per device: the first start holds a
// lock in the device's home folder; a later start, whichever executable it
// runs (another build, a copy), asks the holder to come forward and ends.
#pragma once

#include <csignal>

namespace device {

// What a later start sends the running instance; the program waits for it
// (with sigwait, say) and brings its window to the front.
inline constexpr int kComeForwardSignal = SIGUSR1;

// True when this process may run: it now holds the lock (kept until it
// exits), or no holder could be reached within about ten seconds. False when
// another instance has been asked to come forward: this one should end.
bool claimSingleInstance();

}  // namespace device
