#include "viewer/session/input_queue.h"

#include <utility>

namespace lumivue::viewer {

void InputQueue::push(const client::InputEvent& event) {
  {
    const std::lock_guard lock(mutex_);
    if (event.uMsg == client::WM_MOUSEMOVE && !events_.empty() && events_.back().uMsg == client::WM_MOUSEMOVE) {
      events_.back() = event;
    } else {
      events_.push_back(event);
    }
  }
  wake_.notify_all();
}

std::vector<client::InputEvent> InputQueue::takeAll() {
  const std::lock_guard lock(mutex_);
  return std::exchange(events_, {});
}

bool InputQueue::waitUntil(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  const bool news = wake_.wait_until(lock, deadline, [this] { return closed_ || woken_ || !events_.empty(); });
  woken_ = false;
  return !news;
}

void InputQueue::wake() {
  {
    const std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void InputQueue::close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  wake_.notify_all();
}

bool InputQueue::closed() const {
  const std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace lumivue::viewer
