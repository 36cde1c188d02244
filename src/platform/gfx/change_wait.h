// Waits of a viewer for a capture source to change. A viewer that would
// rather be answered with the change than with "nothing yet" waits a moment
// for it, watching its own connection too (`wakeFd`): whatever it sends next
// ends the wait, so its requests are never held behind one another.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace device {

using ChangeDeadline = std::chrono::steady_clock::time_point;

// Until `sourceFd` has something to read, `wakeFd` has something to read or
// hangs up, or `deadline`. True only for the first: the source should look
// at what came. A source that hangs up ends the wait too (false): nothing
// more comes from it.
bool waitForSource(int sourceFd, int wakeFd, ChangeDeadline deadline);

// Until the other end of `connectionFd` (a display server's) closes it
// (true) or `wakeFd` is readable (false). What the connection carries does
// not wake it.
bool waitForHangUp(int connectionFd, int wakeFd);

// The wait of a source whose changes come in on a connection of its own (a
// display server's) and are counted when looked for: `look` takes what came
// and returns the count and the connection's descriptor.
template <typename Look>
std::uint64_t waitOnConnection(std::uint64_t since, int wakeFd, ChangeDeadline deadline, Look look) {
  for (;;) {
    const auto [now, connection] = look();
    if (now != since || !waitForSource(connection, wakeFd, deadline)) return now;
  }
}

// The waits on a change count that moves in this process (the device's own
// framebuffer): each wait has an event descriptor of its own, which notify()
// rings.
class ChangeSignal {
 public:
  ChangeSignal() = default;
  ChangeSignal(const ChangeSignal&) = delete;
  ChangeSignal& operator=(const ChangeSignal&) = delete;

  // Wakes every wait under way. Called after the count moved.
  void notify();
  // Until `count` is no longer `since`, `wakeFd` is readable, or `deadline`;
  // the count then.
  std::uint64_t wait(const std::atomic<std::uint64_t>& count, std::uint64_t since, int wakeFd, ChangeDeadline deadline);

 private:
  std::mutex m_mutex;
  std::vector<int> m_bells;  // one event descriptor a wait under way
};

}  // namespace device
