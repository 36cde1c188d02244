#include "platform/message_queue.h"

#include <optional>
#include <vector>

#include "platform/window_lookup.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace device {
namespace {

class ThreadQueue {
 public:
  void post(const Message& message) {
    {
      std::lock_guard lock(m_mutex);
      m_messages.push_back(message);
    }
    m_ready.notify_one();
  }

  bool take(Message& message, std::chrono::milliseconds timeout, bool wait_forever) {
    std::unique_lock lock(m_mutex);
    auto ready = [this] { return !m_messages.empty(); };
    if (wait_forever) {
      m_ready.wait(lock, ready);
    } else if (!m_ready.wait_for(lock, timeout, ready)) {
      return false;
    }
    message = m_messages.front();
    m_messages.pop_front();
    return true;
  }

  void dropFor(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_messages, [hwnd](const Message& m) { return m.hwnd == hwnd; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<Message> m_messages;
};

std::shared_ptr<ThreadQueue>& currentQueue() {
  thread_local std::shared_ptr<ThreadQueue> queue = std::make_shared<ThreadQueue>();
  return queue;
}

struct WindowRecord {
  std::shared_ptr<ThreadQueue> queue;
  std::shared_ptr<const WindowProcedure> procedure;
  std::optional<RECT> screenRect;
};

std::mutex g_windowsMutex;
std::unordered_map<HWND, WindowRecord> g_windows;
std::vector<HWND> g_zOrder;  // bottom first
HWND g_foreground = nullptr;
std::uintptr_t g_nextHandle = 0x10000;

bool lookUp(HWND hwnd, WindowRecord& record) {
  std::lock_guard lock(g_windowsMutex);
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end()) return false;
  record = it->second;
  return true;
}

}  // namespace

HWND createMessageWindow(WindowProcedure procedure) {
  std::lock_guard lock(g_windowsMutex);
  // Handles are never reused, so a stale handle cannot reach a newer window.
  g_nextHandle += 0x10;
  auto hwnd = reinterpret_cast<HWND>(g_nextHandle);
  g_windows[hwnd] = {currentQueue(), std::make_shared<const WindowProcedure>(std::move(procedure)), std::nullopt};
  return hwnd;
}

void destroyWindow(HWND hwnd) {
  WindowRecord record;
  {
    std::lock_guard lock(g_windowsMutex);
    auto it = g_windows.find(hwnd);
    if (it == g_windows.end()) return;
    record = it->second;
    g_windows.erase(it);
    std::erase(g_zOrder, hwnd);
    if (g_foreground == hwnd) g_foreground = nullptr;
  }
  record.queue->dropFor(hwnd);
}

bool isWindow(HWND hwnd) {
  std::lock_guard lock(g_windowsMutex);
  return g_windows.contains(hwnd);
}

bool postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord record;
  if (!lookUp(hwnd, record)) return false;
  record.queue->post({hwnd, message, wParam, lParam});
  return true;
}

void postQuitMessage(int exitCode) { currentQueue()->post({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0}); }

bool postQuitMessageTo(HWND hwnd, int exitCode) {
  WindowRecord record;
  if (!lookUp(hwnd, record)) return false;
  record.queue->post({nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0});
  return true;
}

bool getMessage(Message& message) {
  currentQueue()->take(message, {}, true);
  return message.message != WM_QUIT;
}

bool getMessageFor(Message& message, std::chrono::milliseconds timeout, bool& gotOne) {
  gotOne = currentQueue()->take(message, timeout, false);
  return !gotOne || message.message != WM_QUIT;
}

LRESULT dispatchMessage(const Message& message) {
  WindowRecord record;
  if (message.hwnd == nullptr || !lookUp(message.hwnd, record)) return 0;
  return (*record.procedure)(message.hwnd, message.message, message.wParam, message.lParam);
}

bool setWindowScreenRect(HWND hwnd, const RECT& rect) {
  std::lock_guard lock(g_windowsMutex);
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end()) return false;
  it->second.screenRect = rect;
  std::erase(g_zOrder, hwnd);
  g_zOrder.push_back(hwnd);
  return true;
}

HWND windowFromPoint(POINT point) {
  std::lock_guard lock(g_windowsMutex);
  for (auto it = g_zOrder.rbegin(); it != g_zOrder.rend(); ++it) {
    const RECT& r = *g_windows.at(*it).screenRect;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return *it;
  }
  return nullptr;
}

bool screenToClient(HWND hwnd, POINT& point) {
  std::lock_guard lock(g_windowsMutex);
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end()) return false;
  const RECT origin = it->second.screenRect.value_or(RECT{});
  point.x -= origin.left;
  point.y -= origin.top;
  return true;
}

bool setForegroundWindow(HWND hwnd) {
  std::lock_guard lock(g_windowsMutex);
  if (!g_windows.contains(hwnd)) return false;
  g_foreground = hwnd;
  return true;
}

HWND foregroundWindow() {
  std::lock_guard lock(g_windowsMutex);
  return g_foreground;
}

}  // namespace device
