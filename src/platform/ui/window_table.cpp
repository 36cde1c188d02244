#include "platform/ui/window_table.h"

namespace device::detail {
namespace {

std::mutex g_tableMutex;

WindowTable& table() {
  static WindowTable instance;
  return instance;
}

}  // namespace

Window* WindowTable::find(HWND hwnd) {
  auto it = windows.find(hwnd);
  return it != windows.end() ? &it->second : nullptr;
}

LockedWindowTable::LockedWindowTable() : m_lock(g_tableMutex), m_table(table()) {}

bool procedureOf(HWND hwnd, std::shared_ptr<const WindowProcedure>& procedure, std::shared_ptr<ThreadQueue>& queue) {
  return withWindow(
      hwnd,
      [&](Window& w) {
        procedure = w.procedure;
        queue = w.queue;
        return true;
      },
      false);
}

}  // namespace device::detail
