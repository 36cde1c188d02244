#include "platform/ui/message_queue.h"

#include <algorithm>
#include <chrono>

#include "platform/ui/input_fence.h"
#include "platform/ui/window_input.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_system.h"
#include "platform/ui/window_table.h"

namespace device {
namespace detail {
namespace {

// The messages go to their windows' queues; those of this thread's windows
// go first in line.
void deliverInput(const std::vector<Message>& messages) {
  std::vector<Message> own;
  const std::shared_ptr<ThreadQueue> here = currentQueue();
  for (const Message& m : messages) {
    std::shared_ptr<const WindowProcedure> procedure;
    std::shared_ptr<ThreadQueue> queue;
    if (!procedureOf(m.hwnd, procedure, queue)) continue;
    if (queue == here) {
      own.push_back(m);
    } else {
      queue->post(m);
    }
  }
  if (!own.empty()) here->postFirst(own);
}

}  // namespace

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

bool ThreadQueue::wait(Message& message, long long timeoutMs, bool& timedOut) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  timedOut = false;
  for (;;) {
    runSentMessages();
    std::unique_lock lock(m_mutex);
    if (!m_sent.empty()) continue;
    if (!m_posted.empty()) {
      message = m_posted.front();
      m_posted.pop_front();
      return true;
    }
    if (m_paintRequested) {
      m_paintRequested = false;
      return false;
    }
    auto ready = [this] { return !m_sent.empty() || !m_posted.empty() || m_paintRequested; };
    if (timeoutMs < 0) {
      m_ready.wait(lock, ready);
    } else if (!m_ready.wait_until(lock, deadline, ready)) {
      timedOut = true;
      return false;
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

}  // namespace detail

HWND createMessageWindow(WindowProcedure procedure) {
  CreateWindowParams params;
  params.procedure = std::move(procedure);
  return createWindow(params);
}

bool postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<const WindowProcedure> procedure;
  std::shared_ptr<detail::ThreadQueue> queue;
  if (!detail::procedureOf(hwnd, procedure, queue)) return false;
  queue->post({hwnd, message, wParam, lParam});
  return true;
}

LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<const WindowProcedure> procedure;
  std::shared_ptr<detail::ThreadQueue> queue;
  if (!detail::procedureOf(hwnd, procedure, queue)) return 0;
  const std::shared_ptr<detail::ThreadQueue> own = detail::currentQueue();
  if (queue == own) return (*procedure)(hwnd, message, wParam, lParam);
  // The target runs the message on its own thread and wakes us through our
  // own queue; meanwhile we run what others send to us, so two threads
  // sending to each other do not deadlock.
  auto sent = std::make_shared<detail::SentMessage>();
  sent->message = {hwnd, message, wParam, lParam};
  sent->sender = own;
  queue->send(sent);
  own->waitFor(sent);
  return sent->result;
}

void postQuitMessage(int exitCode) { detail::currentQueue()->post({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0}); }

bool postQuitMessageTo(HWND hwnd, int exitCode) {
  std::shared_ptr<const WindowProcedure> procedure;
  std::shared_ptr<detail::ThreadQueue> queue;
  if (!detail::procedureOf(hwnd, procedure, queue)) return false;
  queue->post({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
  return true;
}

namespace {

// Takes the caller's next message, painting when idle and turning injected
// input into window messages on the way. A negative time-out waits for ever;
// false when the time ran out first.
bool takeMessage(Message& message, long long timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0LL));
  for (;;) {
    long long left = -1;
    if (timeoutMs >= 0) {
      const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      left = std::max<long long>(remaining.count(), 0);
    }
    bool timedOut = false;
    if (!detail::currentQueue()->wait(message, left, timedOut)) {
      if (timedOut) return false;
      updateScreen();
      detail::passHeldInputFences();
    } else if (detail::isInputMessage(message)) {
      detail::deliverInput(detail::routeInput(detail::inputEventOf(message)));
    } else if (detail::isInputFence(message)) {
      // Passed at the next idle moment, after the repaint asked for here.
      detail::holdInputFence(message);
      detail::currentQueue()->requestPaint();
    } else {
      return true;
    }
  }
}

}  // namespace

bool getMessage(Message& message) {
  takeMessage(message, -1);
  return message.message != WM_QUIT;
}

bool getMessageFor(Message& message, std::chrono::milliseconds timeout, bool& gotOne) {
  gotOne = takeMessage(message, timeout.count());
  return !gotOne || message.message != WM_QUIT;
}

LRESULT dispatchMessage(const Message& message) {
  std::shared_ptr<const WindowProcedure> procedure;
  std::shared_ptr<detail::ThreadQueue> queue;
  if (message.hwnd == nullptr || !detail::procedureOf(message.hwnd, procedure, queue)) return 0;
  return (*procedure)(message.hwnd, message.message, message.wParam, message.lParam);
}

}  // namespace device
