// The queue of one thread that owns windows: messages posted to it, messages
// sent to it by other threads, and a request to paint. Internal to the window
// system.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ui/message_queue.h"

namespace device::detail {

class ThreadQueue;

// A message sent from another thread: its sender waits for `done`, which the
// sender's queue guards.
struct SentMessage {
  Message message;
  std::shared_ptr<ThreadQueue> sender;
  LRESULT result = 0;
  bool done = false;
};

// What a wait on the queue ended with.
enum class QueueWait {
  Posted,  // a posted message was taken
  Paint,   // nothing posted, but a repaint was asked for
  TimedOut,
};

class ThreadQueue {
 public:
  void post(const Message& message);
  // Puts messages at the head of the posted queue, keeping their order.
  void postFirst(const std::vector<Message>& messages);
  void send(const std::shared_ptr<SentMessage>& sent);
  void requestPaint();
  void dropFor(HWND hwnd);

  // Runs sent messages until a posted message or a paint request is there;
  // `timeoutMs` < 0 waits forever. The posted message lands in `message`.
  QueueWait wait(Message& message, long long timeoutMs);
  // Called on the sender's queue: marks `sent` done and wakes the sender.
  void complete(const std::shared_ptr<SentMessage>& sent, LRESULT result);
  // Waits (bounded slices) until `sent` is done, running messages sent to this thread meanwhile.
  void waitFor(const std::shared_ptr<SentMessage>& sent);

 private:
  // Runs every message sent to this thread so far, on the owning thread.
  void runSentMessages();

  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<Message> m_posted;
  std::deque<std::shared_ptr<SentMessage>> m_sent;
  bool m_paintRequested = false;
};

// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> currentQueue();

}  // namespace device::detail
