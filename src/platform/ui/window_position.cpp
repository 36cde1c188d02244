#include "platform/ui/window_position.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ui/damage_region.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_table.h"

namespace device {
namespace {

using detail::LockedWindowTable;
using detail::Window;
using detail::WindowTable;
using detail::withWindow;

std::mutex g_observerMutex;
std::shared_ptr<const ShowWindowObserver> g_showObserver;  // guarded by g_observerMutex

void notifyShown(HWND hwnd, bool visible) {
  std::shared_ptr<const ShowWindowObserver> observer;
  {
    std::lock_guard lock(g_observerMutex);
    observer = g_showObserver;
  }
  if (observer) (*observer)(hwnd, visible);
}

// Screen position of a window's client origin; the caller holds the lock.
POINT origin(WindowTable& table, HWND hwnd) {
  POINT at{0, 0};
  for (const Window* w = table.find(hwnd); w != nullptr; w = table.find(w->parent)) {
    at.x += w->rect.left;
    at.y += w->rect.top;
    if (w->parent == nullptr) break;
  }
  return at;
}

// Moves the point by the window's client origin, `sign` times.
bool offsetByOrigin(HWND hwnd, POINT& point, int sign) {
  LockedWindowTable table;
  if (table->find(hwnd) == nullptr) return false;
  const POINT at = origin(*table, hwnd);
  point.x += sign * at.x;
  point.y += sign * at.y;
  return true;
}

// What of the window the screen can show, windows above it aside: its
// rectangle on the screen clipped to its ancestors'; empty when it or one of
// them is hidden.
RECT shownArea(WindowTable& table, HWND hwnd) {
  const Window* w = table.find(hwnd);
  if (w == nullptr) return {};
  RECT area = w->rect;
  for (;;) {
    if ((w->style & WS_VISIBLE) == 0) return {};
    if (w->parent == nullptr) return area;
    w = table.find(w->parent);
    if (w == nullptr) return {};
    const RECT& r = w->rect;
    const RECT inParent = intersection(area, {0, 0, r.right - r.left, r.bottom - r.top});
    area = {inParent.left + r.left, inParent.top + r.top, inParent.right + r.left, inParent.bottom + r.top};
  }
}

// The topmost visible window of `candidates` (bottom first) that contains `point`.
HWND hitAmong(WindowTable& table, const std::vector<HWND>& candidates, POINT point) {
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    const Window* w = table.find(*it);
    if ((w->style & WS_VISIBLE) != 0 && contains(w->rect, point)) return *it;
  }
  return nullptr;
}

}  // namespace

RECT windowRect(HWND hwnd) {
  LockedWindowTable table;
  const Window* window = table->find(hwnd);
  if (window == nullptr) return {};
  const POINT at = origin(*table, hwnd);
  const RECT& r = window->rect;
  return {at.x, at.y, at.x + (r.right - r.left), at.y + (r.bottom - r.top)};
}

RECT clientRect(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top}; });
}

// The screen changes where the window was and where it is now.
void moveWindow(HWND hwnd, const RECT& rect) {
  RECT before{};
  RECT shownBefore{};
  {
    LockedWindowTable table;
    Window* window = table->find(hwnd);
    if (window == nullptr) return;
    shownBefore = shownArea(*table, hwnd);
    before = std::exchange(window->rect, rect);
  }
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width != before.right - before.left || height != before.bottom - before.top) {
    sendMessage(hwnd, WM_SIZE, 0, MAKELPARAM_POINT(width, height));
  }
  detail::requestRepaint(shownBefore);
  invalidateWindow(hwnd);
}

bool clientToScreen(HWND hwnd, POINT& point) { return offsetByOrigin(hwnd, point, 1); }

bool screenToClient(HWND hwnd, POINT& point) { return offsetByOrigin(hwnd, point, -1); }

bool showWindow(HWND hwnd, int command) {
  bool wasVisible = false;
  RECT shownBefore{};
  {
    LockedWindowTable table;
    Window* window = table->find(hwnd);
    if (window == nullptr) return false;
    shownBefore = shownArea(*table, hwnd);
    wasVisible = (window->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
      window->style &= ~WS_VISIBLE;
    } else {
      window->style |= WS_VISIBLE;
    }
  }
  if (wasVisible != (command != SW_HIDE)) {
    sendMessage(hwnd, WM_SHOWWINDOW, command != SW_HIDE, 0);
    detail::requestRepaint(shownBefore);
    invalidateWindow(hwnd);
    notifyShown(hwnd, command != SW_HIDE);
  }
  return wasVisible;
}

void setShowWindowObserver(ShowWindowObserver observer) {
  auto held = observer ? std::make_shared<const ShowWindowObserver>(std::move(observer)) : nullptr;
  std::lock_guard lock(g_observerMutex);
  g_showObserver = std::move(held);
}

bool isWindowVisible(HWND hwnd) {
  LockedWindowTable table;
  for (const Window* w = table->find(hwnd); w != nullptr; w = table->find(w->parent)) {
    if ((w->style & WS_VISIBLE) == 0) return false;
    if (w->parent == nullptr) return true;
  }
  return false;
}

// Top-level windows from the top of the z-order down, then children from the
// last created down, each in its parent's client coordinates.
HWND windowFromPoint(POINT point) {
  LockedWindowTable table;
  const std::vector<HWND>* candidates = &table->topLevel;
  POINT local = point;
  HWND found = nullptr;
  while (HWND hit = hitAmong(*table, *candidates, local)) {
    found = hit;
    const Window* w = table->find(hit);
    local.x -= w->rect.left;
    local.y -= w->rect.top;
    candidates = &w->children;
  }
  return found;
}

void invalidateWindow(HWND hwnd) { detail::requestRepaint(shownArea(*LockedWindowTable(), hwnd)); }

}  // namespace device
