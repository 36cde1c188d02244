#include "platform/ui/window_focus.h"

#include <utility>

#include "platform/ui/message_queue.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_table.h"
#include "platform/ui/window_tree.h"

namespace device {

using detail::LockedWindowTable;

HWND setFocus(HWND hwnd) {
  HWND previous = nullptr;
  {
    LockedWindowTable table;
    if (hwnd != nullptr && table->find(hwnd) == nullptr) return nullptr;
    previous = table->focus;
    if (previous == hwnd) return previous;
    table->focus = hwnd;
  }
  if (previous != nullptr) sendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd != nullptr) sendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  // A window's look may show whether it has the focus, never another's.
  invalidateWindow(previous);
  invalidateWindow(hwnd);
  return previous;
}

HWND focusWindow() { return LockedWindowTable()->focus; }

HWND setCapture(HWND hwnd) {
  const HWND previous = std::exchange(LockedWindowTable()->capture, hwnd);
  // The window that loses the capture hears of it, as on a release.
  if (previous != nullptr && previous != hwnd)
    sendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

void releaseCapture() {
  const HWND previous = std::exchange(LockedWindowTable()->capture, nullptr);
  if (previous != nullptr) sendMessage(previous, WM_CAPTURECHANGED, 0, 0);
}

HWND captureWindow() { return LockedWindowTable()->capture; }

HWND setActiveWindow(HWND hwnd) {
  HWND previous = nullptr;
  bool raised = false;
  {
    LockedWindowTable table;
    const detail::Window* window = table->find(hwnd);
    if (window == nullptr || window->parent != nullptr) return nullptr;
    previous = table->active;
    raised = table->topLevel.back() != hwnd;
    table->active = hwnd;
    std::erase(table->topLevel, hwnd);
    table->topLevel.push_back(hwnd);
  }
  if (previous != hwnd) {
    if (previous != nullptr) sendMessage(previous, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(hwnd));
    sendMessage(hwnd, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(previous));
    invalidateWindow(previous);
  }
  // Raised, the window covers what lay over it; activation may change its look.
  if (raised || previous != hwnd) invalidateWindow(hwnd);
  return previous;
}

HWND activeWindow() { return LockedWindowTable()->active; }

bool setForegroundWindow(HWND hwnd) {
  return setActiveWindow(topLevelOf(hwnd)) != nullptr || activeWindow() == topLevelOf(hwnd);
}

HWND foregroundWindow() { return activeWindow(); }

}  // namespace device
