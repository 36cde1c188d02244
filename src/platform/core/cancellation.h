// The per-thread state through which a device thread is ended by force: a flag,
// the sockets the thread may be blocked on, and a wake-up for its sleeps.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unordered_set>

namespace device {

class CancellationState {
 public:
  CancellationState();
  ~CancellationState();
  CancellationState(const CancellationState&) = delete;
  CancellationState& operator=(const CancellationState&) = delete;

  bool cancelled() const;
  // Sets the flag, shuts down every registered socket and wakes any sleep.
  void cancel();
  // A socket registered after cancel() is shut down at once.
  void addSocket(int fd);
  void removeSocket(int fd);
  // False when cancelled before or during the sleep.
  bool sleepFor(std::chrono::milliseconds duration);
  // A descriptor that turns readable once cancel() is called, for waits in
  // poll() that must end then without waking to look; -1 when the system
  // gave none.
  int wakeDescriptor() const { return m_wakeFd; }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_cancelled = false;
  std::unordered_set<int> m_sockets;
  int m_wakeFd = -1;
};

// The calling thread's state; null on threads not started through device::Thread.
CancellationState* currentCancellation();
void setCurrentCancellation(CancellationState* state);

}  // namespace device
