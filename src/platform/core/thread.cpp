#include "platform/core/thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/cancellation.h"

namespace device {

struct Thread::State {
  std::thread thread;
  CancellationState cancellation;
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::uint32_t exitCode = 0;
  std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
};

Thread::Thread() : m_state(std::make_shared<State>()) {}

namespace {
std::atomic<int> g_startsToRefuse{0};

bool refuseThisStart() {
  int left = g_startsToRefuse.load();
  while (left > 0 && !g_startsToRefuse.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}
}  // namespace

ScopedThreadStartFailure::ScopedThreadStartFailure(int starts) : m_starts(starts) { g_startsToRefuse = starts; }
int ScopedThreadStartFailure::refused() const { return m_starts - g_startsToRefuse.load(); }
ScopedThreadStartFailure::~ScopedThreadStartFailure() { g_startsToRefuse = 0; }

std::unique_ptr<Thread> Thread::start(ThreadRoutine routine, void* parameter) {
  if (refuseThisStart()) return nullptr;
  std::unique_ptr<Thread> thread(new Thread());
  std::shared_ptr<State> state = thread->m_state;
  try {
    state->thread = std::thread([state, routine, parameter] {
      setCurrentCancellation(&state->cancellation);
      const std::uint32_t code = routine(parameter);
      setCurrentCancellation(nullptr);
      {
        std::lock_guard lock(state->mutex);
        state->exitCode = code;
        state->finished = true;
      }
      state->done.notify_all();
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return thread;
}

Thread::~Thread() { terminate(); }

// The emulated device has one scheduler class; the priority is kept for callers that read it back.
void Thread::setPriority(int priority) { m_state->priority.store(priority); }
int Thread::priority() const { return m_state->priority.load(); }

bool Thread::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_state->mutex);
  return m_state->done.wait_for(lock, timeout, [this] { return m_state->finished; });
}

void Thread::terminate() {
  if (!m_state->thread.joinable()) return;
  m_state->cancellation.cancel();
  if (m_state->thread.get_id() == std::this_thread::get_id()) {
    m_state->thread.detach();
    return;
  }
  m_state->thread.join();
}

bool Thread::finished() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->finished;
}

std::uint32_t Thread::exitCode() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->exitCode;
}

bool sleepFor(std::chrono::milliseconds duration) {
  if (CancellationState* state = currentCancellation()) return state->sleepFor(duration);
  std::this_thread::sleep_for(duration);
  return true;
}

bool currentThreadCancelled() {
  const CancellationState* state = currentCancellation();
  return state != nullptr && state->cancelled();
}

}  // namespace device
