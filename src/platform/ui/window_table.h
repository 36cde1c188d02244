// The table of windows that the parts of the window system share. Internal to
// the window system: everything else goes through the window functions.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/ui/message_queue.h"

namespace device::detail {

class ThreadQueue;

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
  LPARAM icons[2] = {};        // ICON_SMALL, ICON_BIG: kept for whoever asks
  std::shared_ptr<const WindowProcedure> procedure;
  std::shared_ptr<ThreadQueue> queue;
};

struct WindowTable {
  std::unordered_map<HWND, Window> windows;
  std::vector<HWND> topLevel;  // bottom first
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  std::uintptr_t nextHandle = 0x10000;

  // Null when the window is gone.
  Window* find(HWND hwnd);
};

// The one way to the table: it stays locked while this lives. Procedures are
// never called with it held, as a procedure may call back into the table.
class LockedWindowTable {
 public:
  LockedWindowTable();
  LockedWindowTable(const LockedWindowTable&) = delete;
  LockedWindowTable& operator=(const LockedWindowTable&) = delete;

  WindowTable& operator*() const { return m_table; }
  WindowTable* operator->() const { return &m_table; }

 private:
  std::lock_guard<std::mutex> m_lock;
  WindowTable& m_table;
};

// Runs `f` on the window with the table locked; `otherwise` when it is gone.
template <typename F, typename R = std::invoke_result_t<F, Window&>>
R withWindow(HWND hwnd, F f, R otherwise = R()) {
  LockedWindowTable table;
  Window* window = table->find(hwnd);
  return window != nullptr ? f(*window) : otherwise;
}

// Copies of what callers need without holding the lock.
bool procedureOf(HWND hwnd, std::shared_ptr<const WindowProcedure>& procedure, std::shared_ptr<ThreadQueue>& queue);

}  // namespace device::detail
