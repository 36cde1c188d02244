// Internals of the window system shared by its parts: the per-thread queues
// and the table of windows. Not for use outside src/platform.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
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

class ThreadQueue {
 public:
  void post(const Message& message);
  // Puts messages at the head of the posted queue, keeping their order.
  void postFirst(const std::vector<Message>& messages);
  void send(const std::shared_ptr<SentMessage>& sent);
  void requestPaint();
  void dropFor(HWND hwnd);

  // Runs every message sent to this thread so far. Only the owning thread calls it.
  void runSentMessages();
  // Waits until something is there. Returns true with a posted message, or
  // false when it should paint; `timeout` < 0 waits forever; `timedOut` tells.
  bool wait(Message& message, long long timeoutMs, bool& timedOut);
  // Called on the sender's queue: marks `sent` done and wakes the sender.
  void complete(const std::shared_ptr<SentMessage>& sent, LRESULT result);
  // Waits (bounded slices) until `sent` is done, running messages sent to this thread meanwhile.
  void waitFor(const std::shared_ptr<SentMessage>& sent);

 private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<Message> m_posted;
  std::deque<std::shared_ptr<SentMessage>> m_sent;
  bool m_paintRequested = false;
};

std::shared_ptr<ThreadQueue> currentQueue();

struct Window {
  HWND handle = nullptr;
  std::u16string className;
  std::u16string text;
  // Counts the text's changes, so that a control can tell cheaply whether
  // someone else replaced the text it keeps a measure of.
  std::uint64_t textVersion = 1;
  UINT style = 0;
  UINT exStyle = 0;
  int id = 0;
  RECT rect;  // parent's client coordinates, or screen for top-level windows
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;  // bottom first
  LPARAM userData = 0;
  LPARAM icons[2] = {};  // ICON_SMALL, ICON_BIG: kept for whoever asks
  std::shared_ptr<const WindowProcedure> procedure;
  std::shared_ptr<ThreadQueue> queue;
};

// The table is guarded by one mutex; procedures are never called with it held.
struct WindowTable {
  std::mutex mutex;
  std::unordered_map<HWND, Window> windows;
  std::vector<HWND> topLevel;  // bottom first
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  std::uintptr_t nextHandle = 0x10000;
};

WindowTable& windowTable();

// Copies of what callers need without holding the lock.
bool procedureOf(HWND hwnd, std::shared_ptr<const WindowProcedure>& procedure, std::shared_ptr<ThreadQueue>& queue);

// Asks the thread that owns the screen's windows to repaint.
void requestRepaint();

}  // namespace device::detail
