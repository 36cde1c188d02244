#include "platform/ui/thread_queue.h"

#include <chrono>

namespace device::detail {

void ThreadQueue::post(const Message& message) {
  {
    std::lock_guard lock(m_mutex);
    m_posted.push_back(message);
  }
  m_ready.notify_all();
}

void ThreadQueue::postFirst(const std::vector<Message>& messages) {
  {
    std::lock_guard lock(m_mutex);
    m_posted.insert(m_posted.begin(), messages.begin(), messages.end());
  }
  m_ready.notify_all();
}

void ThreadQueue::send(const std::shared_ptr<SentMessage>& sent) {
  {
    std::lock_guard lock(m_mutex);
    m_sent.push_back(sent);
  }
  m_ready.notify_all();
}

void ThreadQueue::requestPaint() {
  {
    std::lock_guard lock(m_mutex);
    m_paintRequested = true;
  }
  m_ready.notify_all();
}

void ThreadQueue::dropFor(HWND hwnd) {
  std::lock_guard lock(m_mutex);
  std::erase_if(m_posted, [hwnd](const Message& m) { return m.hwnd == hwnd; });
}

void ThreadQueue::runSentMessages() {
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard lock(m_mutex);
      if (m_sent.empty()) return;
      sent = m_sent.front();
      m_sent.pop_front();
    }
    const LRESULT result = dispatchMessage(sent->message);
    sent->sender->complete(sent, result);
  }
}

void ThreadQueue::complete(const std::shared_ptr<SentMessage>& sent, LRESULT result) {
  {
    std::lock_guard lock(m_mutex);
    sent->result = result;
    sent->done = true;
  }
  m_ready.notify_all();
}

QueueWait ThreadQueue::wait(Message& message, long long timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    runSentMessages();
    std::unique_lock lock(m_mutex);
    if (!m_sent.empty()) continue;
    if (!m_posted.empty()) {
      message = m_posted.front();
      m_posted.pop_front();
      return QueueWait::Posted;
    }
    if (m_paintRequested) {
      m_paintRequested = false;
      return QueueWait::Paint;
    }
    auto ready = [this] { return !m_sent.empty() || !m_posted.empty() || m_paintRequested; };
    if (timeoutMs < 0) {
      m_ready.wait(lock, ready);
    } else if (!m_ready.wait_until(lock, deadline, ready)) {
      return QueueWait::TimedOut;
    }
  }
}

void ThreadQueue::waitFor(const std::shared_ptr<SentMessage>& sent) {
  for (;;) {
    runSentMessages();
    std::unique_lock lock(m_mutex);
    if (sent->done) return;
    m_ready.wait_for(lock, std::chrono::milliseconds(10), [&] { return sent->done || !m_sent.empty(); });
    if (sent->done) return;
  }
}

std::shared_ptr<ThreadQueue> currentQueue() {
  thread_local std::shared_ptr<ThreadQueue> queue = std::make_shared<ThreadQueue>();
  return queue;
}

}  // namespace device::detail
