#include "platform/ui/input_fence.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

#include "platform/ui/thread_queue.h"

namespace device::detail {
namespace {

// A private number that no window sees, like the input message's.
constexpr UINT kInputFence = 0x7F02;

// Marks are numbered; one owner passes them in the order they were queued.
struct FenceState {
  std::mutex mutex;
  std::condition_variable passedOne;
  std::uint64_t queued = 0;
  std::uint64_t passed = 0;
};

FenceState& fences() {
  static FenceState state;
  return state;
}

}  // namespace

bool waitForInputFence(ThreadQueue& queue, std::chrono::milliseconds timeout) {
  FenceState& s = fences();
  std::unique_lock lock(s.mutex);
  const std::uint64_t number = ++s.queued;
  queue.post({nullptr, kInputFence, static_cast<WPARAM>(number), 0});
  return s.passedOne.wait_for(lock, timeout, [&] { return s.passed >= number; });
}

bool isInputFence(const Message& message) { return message.hwnd == nullptr && message.message == kInputFence; }

namespace {
// The newest mark the calling thread took and has not passed yet; 0 for none.
std::uint64_t& heldFence() {
  thread_local std::uint64_t held = 0;
  return held;
}
}  // namespace

void holdInputFence(const Message& message) { heldFence() = std::max<std::uint64_t>(heldFence(), message.wParam); }

void passHeldInputFences() {
  const std::uint64_t held = std::exchange(heldFence(), 0);
  if (held == 0) return;
  FenceState& s = fences();
  {
    std::lock_guard lock(s.mutex);
    s.passed = std::max(s.passed, held);
  }
  s.passedOne.notify_all();
}

}  // namespace device::detail
