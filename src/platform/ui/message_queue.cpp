#include "platform/ui/message_queue.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/ui/input_fence.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/window_input.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_table.h"
#include "platform/ui/window_tree.h"

namespace device {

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

void postQuitMessage(int exitCode) {
  detail::currentQueue()->post({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
}

bool postQuitMessageTo(HWND hwnd, int exitCode) {
  std::shared_ptr<const WindowProcedure> procedure;
  std::shared_ptr<detail::ThreadQueue> queue;
  if (!detail::procedureOf(hwnd, procedure, queue)) return false;
  queue->post({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
  return true;
}

namespace {

// The messages go to their windows' queues; those of this thread's windows
// go first in line.
void deliverInput(const std::vector<Message>& messages) {
  std::vector<Message> own;
  const std::shared_ptr<detail::ThreadQueue> here = detail::currentQueue();
  for (const Message& m : messages) {
    std::shared_ptr<const WindowProcedure> procedure;
    std::shared_ptr<detail::ThreadQueue> queue;
    if (!detail::procedureOf(m.hwnd, procedure, queue)) continue;
    if (queue == here) {
      own.push_back(m);
    } else {
      queue->post(m);
    }
  }
  if (!own.empty()) here->postFirst(own);
}

// Takes the caller's next message, painting when idle and turning injected
// input into window messages on the way. A negative time-out waits for ever;
// false when the time ran out first.
bool takeMessage(Message& message, long long timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0LL));
  for (;;) {
    long long left = -1;
    if (timeoutMs >= 0) {
      const auto remaining =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      left = std::max<long long>(remaining.count(), 0);
    }
    const detail::QueueWait woken = detail::currentQueue()->wait(message, left);
    if (woken == detail::QueueWait::TimedOut) return false;
    if (woken == detail::QueueWait::Paint) {
      updateScreen();
      detail::passHeldInputFences();
    } else if (detail::isInputMessage(message)) {
      deliverInput(detail::routeInput(detail::inputEventOf(message)));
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

WaitResult getMessageFor(Message& message, std::chrono::milliseconds timeout) {
  if (!takeMessage(message, timeout.count())) return WaitResult::TimedOut;
  return message.message == WM_QUIT ? WaitResult::Quit : WaitResult::Message;
}

LRESULT dispatchMessage(const Message& message) {
  std::shared_ptr<const WindowProcedure> procedure;
  std::shared_ptr<detail::ThreadQueue> queue;
  if (message.hwnd == nullptr || !detail::procedureOf(message.hwnd, procedure, queue)) return 0;
  return (*procedure)(message.hwnd, message.message, message.wParam, message.lParam);
}

}  // namespace device
