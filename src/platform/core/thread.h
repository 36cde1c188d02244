// Device threads: create, prioritise, wait with a time-out, and end by force.
//
// Ending by force is cooperative but certain: the thread is marked cancelled,
// every blocking device call it is in (sockets, sleeps, name lookups) returns
// at once with a failure, and the caller then joins it. Nothing the thread held
// through the device layer is left behind, because its own code unwinds
// normally.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace device {

using ThreadRoutine = std::uint32_t (*)(void* parameter);

inline constexpr int THREAD_PRIORITY_NORMAL = 3;
inline constexpr int THREAD_PRIORITY_LOWEST = 5;

class CancellationState;

class Thread {
 public:
  // Starts `routine(parameter)` at once. Returns null when no thread can be had.
  static std::unique_ptr<Thread> start(ThreadRoutine routine, void* parameter);
  ~Thread();  // ends the thread by force if it still runs
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  void setPriority(int priority);
  int priority() const;
  // True when the thread has ended within `timeout`.
  bool wait(std::chrono::milliseconds timeout);
  // Makes every blocking device call of the thread fail, then joins it.
  void terminate();
  bool finished() const;
  std::uint32_t exitCode() const;

 private:
  Thread();
  struct State;
  std::shared_ptr<State> m_state;
};

// While alive, the next `starts` calls of Thread::start return null, as when
// the system runs out of threads.
class ScopedThreadStartFailure {
 public:
  explicit ScopedThreadStartFailure(int starts);
  ~ScopedThreadStartFailure();
  ScopedThreadStartFailure(const ScopedThreadStartFailure&) = delete;
  ScopedThreadStartFailure& operator=(const ScopedThreadStartFailure&) = delete;
  // How many starts have been refused so far.
  int refused() const;

 private:
  int m_starts;
};

// Sleeps on the calling thread; returns early (false) when the thread is ended by force.
bool sleepFor(std::chrono::milliseconds duration);

// True when the calling device thread has been told to end.
bool currentThreadCancelled();

}  // namespace device
