// Input events on their way from the window's thread to the thread that talks
// to the device. The window never waits for the network: it only queues.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "viewer/protocol/input_event.h"

namespace lumivue::viewer {

class InputQueue {
 public:
  using Clock = std::chrono::steady_clock;

  // Queues an event and wakes the waiting side. A stylus move replaces a move
  // still waiting right before it: only where the stylus is now matters, and
  // a fast drag must not build up a backlog.
  void push(const client::InputEvent& event);

  // Everything queued so far, oldest first.
  std::vector<client::InputEvent> takeAll();

  // Waits until `deadline`. True when the deadline came with nothing queued,
  // the queue open and no wake(); false as soon as an event is queued, it is
  // closed or woken.
  bool waitUntil(Clock::time_point deadline);

  // Wakes the waiting side once without an event, for news it waits for
  // besides input (a reply that makes room for the next request). A wake
  // before the wait ends the next wait at once.
  void wake();

  // Wakes the waiting side for good: the session is ending.
  void close();
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<client::InputEvent> events_;
  bool closed_ = false;
  bool woken_ = false;
};

}  // namespace lumivue::viewer
