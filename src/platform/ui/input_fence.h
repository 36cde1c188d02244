// A mark queued behind injected input. Input is routed when the owning thread
// takes it off its queue, and the window messages it becomes go first in
// line; so when that thread reaches the mark, every event injected before it
// has been handled. The mark is passed once the queue has nothing more to do
// and the screen has been repainted, so that the screen shows what the input
// did. The injecting thread waits for that.
#pragma once

#include <chrono>

#include "platform/ui/message_queue.h"

namespace device::detail {

class ThreadQueue;

// Queues a mark on `queue` and waits until its owner passes it. False when
// `timeout` ran out first (an owner that is busy or stuck).
bool waitForInputFence(ThreadQueue& queue, std::chrono::milliseconds timeout);

bool isInputFence(const Message& message);
// The owning thread took the mark off its queue: it is held until the thread
// is next idle.
void holdInputFence(const Message& message);
// The owning thread is idle and has painted: every mark it holds is passed.
void passHeldInputFences();

}  // namespace device::detail
