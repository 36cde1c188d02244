#include "platform/ui/window_system.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "platform/ui/window_lookup.h"
#include "platform/ui/window_table.h"

namespace device {
namespace detail {

WindowTable& windowTable() {
  static WindowTable table;
  return table;
}

bool procedureOf(HWND hwnd, std::shared_ptr<const WindowProcedure>& procedure, std::shared_ptr<ThreadQueue>& queue) {
  WindowTable& table = windowTable();
  std::lock_guard lock(table.mutex);
  auto it = table.windows.find(hwnd);
  if (it == table.windows.end()) return false;
  procedure = it->second.procedure;
  queue = it->second.queue;
  return true;
}

}  // namespace detail

namespace {

using detail::Window;
using detail::WindowTable;

std::mutex g_classesMutex;
std::map<std::u16string, ProcedureFactory>& classes() {
  static std::map<std::u16string, ProcedureFactory> instance;
  return instance;
}

// Runs `f` on the window under the table's lock; `otherwise` when it is gone.
template <typename F, typename R = std::invoke_result_t<F, Window&>>
R withWindow(HWND hwnd, F f, R otherwise = R()) {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  auto it = table.windows.find(hwnd);
  if (it == table.windows.end()) return otherwise;
  return f(it->second);
}

// Screen position of a window's client origin; the caller holds the lock.
POINT originLocked(const WindowTable& table, HWND hwnd) {
  POINT origin{0, 0};
  for (auto it = table.windows.find(hwnd); it != table.windows.end(); it = table.windows.find(it->second.parent)) {
    origin.x += it->second.rect.left;
    origin.y += it->second.rect.top;
    if (it->second.parent == nullptr) break;
  }
  return origin;
}

void collectSubtree(const WindowTable& table, HWND hwnd, std::vector<HWND>& out) {
  auto it = table.windows.find(hwnd);
  if (it == table.windows.end()) return;
  for (HWND child : it->second.children) collectSubtree(table, child, out);
  out.push_back(hwnd);
}

}  // namespace

void registerWindowClass(const std::u16string& className, ProcedureFactory factory) {
  std::lock_guard lock(g_classesMutex);
  classes()[className] = std::move(factory);
}

HWND createWindow(const CreateWindowParams& params) {
  WindowProcedure procedure = params.procedure;
  if (!params.className.empty()) {
    std::lock_guard lock(g_classesMutex);
    auto it = classes().find(params.className);
    if (it == classes().end()) return nullptr;
    procedure = it->second();
  }
  if (!procedure) return nullptr;

  const bool child = (params.style & WS_CHILD) != 0;
  HWND hwnd = nullptr;
  {
    WindowTable& table = detail::windowTable();
    std::lock_guard lock(table.mutex);
    if (child && !table.windows.contains(params.parent)) return nullptr;
    // Handles are never reused, so a stale handle cannot reach a newer window.
    table.nextHandle += 0x10;
    hwnd = reinterpret_cast<HWND>(table.nextHandle);
    Window window;
    window.handle = hwnd;
    window.className = params.className;
    window.text = params.text;
    window.style = params.style;
    window.exStyle = params.exStyle;
    window.id = params.id;
    window.rect = params.rect;
    window.parent = child ? params.parent : nullptr;
    window.owner = child ? nullptr : params.parent;
    window.procedure = std::make_shared<const WindowProcedure>(std::move(procedure));
    window.queue = detail::currentQueue();
    table.windows.emplace(hwnd, std::move(window));
    if (child) {
      table.windows.at(params.parent).children.push_back(hwnd);
    } else {
      table.topLevel.push_back(hwnd);
    }
  }
  if (sendMessage(hwnd, WM_CREATE, 0, params.createParam) == -1) {
    destroyWindow(hwnd);
    return nullptr;
  }
  if (params.style & WS_VISIBLE) invalidateWindow(hwnd);
  return hwnd;
}

void destroyWindow(HWND hwnd) {
  std::vector<HWND> doomed;
  {
    WindowTable& table = detail::windowTable();
    std::lock_guard lock(table.mutex);
    collectSubtree(table, hwnd, doomed);
  }
  if (doomed.empty()) return;
  // Children hear WM_DESTROY before their parent, while all still exist.
  for (HWND w : doomed) sendMessage(w, WM_DESTROY, 0, 0);
  bool wasVisible = false;
  {
    WindowTable& table = detail::windowTable();
    std::lock_guard lock(table.mutex);
    for (HWND w : doomed) {
      auto it = table.windows.find(w);
      if (it == table.windows.end()) continue;
      wasVisible |= (it->second.style & WS_VISIBLE) != 0;
      it->second.queue->dropFor(w);
      if (it->second.parent != nullptr) {
        auto parent = table.windows.find(it->second.parent);
        if (parent != table.windows.end()) std::erase(parent->second.children, w);
      }
      std::erase(table.topLevel, w);
      if (table.focus == w) table.focus = nullptr;
      if (table.capture == w) table.capture = nullptr;
      if (table.active == w) table.active = nullptr;
      table.windows.erase(it);
    }
  }
  if (wasVisible) detail::requestRepaint();
}

bool isWindow(HWND hwnd) {
  return withWindow(hwnd, [](Window&) { return true; }, false);
}

LRESULT defWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      setWindowText(hwnd, lParam != 0 ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : std::u16string());
      return 1;
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      const std::u16string text = windowText(hwnd);
      const std::size_t n = std::min<std::size_t>(text.size(), wParam - 1);
      auto* out = reinterpret_cast<char16_t*>(lParam);
      text.copy(out, n);
      out[n] = u'\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(windowText(hwnd).size());
    case WM_CLOSE:
      destroyWindow(hwnd);
      return 0;
    case WM_SETICON:
      return wParam > ICON_BIG ? 0 : withWindow(hwnd, [&](Window& w) { return std::exchange(w.icons[wParam], lParam); }, LPARAM{});
    case WM_GETICON:
      return wParam > ICON_BIG ? 0 : withWindow(hwnd, [&](Window& w) { return w.icons[wParam]; }, LPARAM{});
    default:
      return 0;
  }
}

HWND parentOf(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.parent; }, HWND{});
}
HWND ownerOf(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.owner; }, HWND{});
}
std::vector<HWND> childrenOf(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.children; });
}
std::vector<HWND> topLevelWindows() {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  return table.topLevel;
}

HWND dialogItem(HWND parent, int id) {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  auto it = table.windows.find(parent);
  if (it == table.windows.end()) return nullptr;
  for (HWND child : it->second.children) {
    if (table.windows.at(child).id == id) return child;
  }
  return nullptr;
}

int controlId(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.id; }, 0);
}
std::u16string className(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.className; });
}
UINT windowStyle(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.style; }, UINT{0});
}
void setWindowStyle(HWND hwnd, UINT style) {
  withWindow(hwnd, [style](Window& w) {
    w.style = style;
    return 0;
  });
  invalidateWindow(hwnd);
}
UINT windowExStyle(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.exStyle; }, UINT{0});
}
LPARAM windowUserData(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.userData; }, LPARAM{0});
}
void setWindowUserData(HWND hwnd, LPARAM data) {
  withWindow(hwnd, [data](Window& w) {
    w.userData = data;
    return 0;
  });
}

std::u16string windowText(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.text; });
}
void setWindowText(HWND hwnd, const std::u16string& text) {
  const bool changed = withWindow(hwnd, [&text](Window& w) {
    // In one block: the characters' own comparison goes one at a time.
    if (w.text.size() == text.size() && std::memcmp(w.text.data(), text.data(), text.size() * sizeof(char16_t)) == 0) {
      return false;
    }
    w.text = text;
    ++w.textVersion;
    return true;
  }, false);
  if (changed) invalidateWindow(hwnd);
}

std::size_t windowTextLength(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.text.size(); }, std::size_t{0});
}

std::uint64_t windowTextVersion(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.textVersion; }, std::uint64_t{0});
}

std::uint64_t replaceWindowText(HWND hwnd, std::size_t start, std::size_t end, std::u16string_view insert) {
  const std::uint64_t version = withWindow(hwnd, [&](Window& w) -> std::uint64_t {
    if (start > end || end > w.text.size()) return 0;
    w.text.replace(start, end - start, insert);
    return ++w.textVersion;
  }, std::uint64_t{0});
  if (version != 0) invalidateWindow(hwnd);
  return version;
}

RECT windowRect(HWND hwnd) {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  auto it = table.windows.find(hwnd);
  if (it == table.windows.end()) return {};
  const POINT origin = originLocked(table, hwnd);
  const RECT& r = it->second.rect;
  return {origin.x, origin.y, origin.x + (r.right - r.left), origin.y + (r.bottom - r.top)};
}

RECT clientRect(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top}; });
}

void moveWindow(HWND hwnd, const RECT& rect) {
  RECT before{};
  const bool exists = withWindow(hwnd, [&](Window& w) {
    before = w.rect;
    w.rect = rect;
    return true;
  }, false);
  if (!exists) return;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width != before.right - before.left || height != before.bottom - before.top) {
    sendMessage(hwnd, WM_SIZE, 0, MAKELPARAM_POINT(width, height));
  }
  detail::requestRepaint();
}

bool clientToScreen(HWND hwnd, POINT& point) {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  if (!table.windows.contains(hwnd)) return false;
  const POINT origin = originLocked(table, hwnd);
  point.x += origin.x;
  point.y += origin.y;
  return true;
}

bool screenToClient(HWND hwnd, POINT& point) {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  if (!table.windows.contains(hwnd)) return false;
  const POINT origin = originLocked(table, hwnd);
  point.x -= origin.x;
  point.y -= origin.y;
  return true;
}

bool showWindow(HWND hwnd, int command) {
  bool wasVisible = false;
  const bool exists = withWindow(hwnd, [&](Window& w) {
    wasVisible = (w.style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
      w.style &= ~WS_VISIBLE;
    } else {
      w.style |= WS_VISIBLE;
    }
    return true;
  }, false);
  if (!exists) return false;
  if (wasVisible != (command != SW_HIDE)) {
    sendMessage(hwnd, WM_SHOWWINDOW, command != SW_HIDE, 0);
    detail::requestRepaint();
  }
  return wasVisible;
}

bool isWindowVisible(HWND hwnd) {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  for (auto it = table.windows.find(hwnd); it != table.windows.end(); it = table.windows.find(it->second.parent)) {
    if ((it->second.style & WS_VISIBLE) == 0) return false;
    if (it->second.parent == nullptr) return true;
  }
  return false;
}

bool enableWindow(HWND hwnd, bool enable) {
  bool wasDisabled = false;
  const bool exists = withWindow(hwnd, [&](Window& w) {
    wasDisabled = (w.style & WS_DISABLED) != 0;
    if (enable) {
      w.style &= ~WS_DISABLED;
    } else {
      w.style |= WS_DISABLED;
    }
    return true;
  }, false);
  if (!exists) return false;
  if (wasDisabled == enable) {
    if (!enable) {
      WindowTable& table = detail::windowTable();
      std::unique_lock lock(table.mutex);
      const bool hadFocus = table.focus == hwnd;
      lock.unlock();
      if (hadFocus) setFocus(nullptr);
    }
    sendMessage(hwnd, WM_ENABLE, enable, 0);
    invalidateWindow(hwnd);
  }
  return wasDisabled;
}

bool isWindowEnabled(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return (w.style & WS_DISABLED) == 0; }, false);
}

HWND setFocus(HWND hwnd) {
  HWND previous = nullptr;
  {
    WindowTable& table = detail::windowTable();
    std::lock_guard lock(table.mutex);
    if (hwnd != nullptr && !table.windows.contains(hwnd)) return nullptr;
    previous = table.focus;
    if (previous == hwnd) return previous;
    table.focus = hwnd;
  }
  if (previous != nullptr) sendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd != nullptr) sendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  detail::requestRepaint();
  return previous;
}

HWND focusWindow() {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  return table.focus;
}

HWND setCapture(HWND hwnd) {
  HWND previous = nullptr;
  {
    WindowTable& table = detail::windowTable();
    std::lock_guard lock(table.mutex);
    previous = std::exchange(table.capture, hwnd);
  }
  // The window that loses the capture hears of it, as on a release.
  if (previous != nullptr && previous != hwnd) sendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

void releaseCapture() {
  HWND previous = nullptr;
  {
    WindowTable& table = detail::windowTable();
    std::lock_guard lock(table.mutex);
    previous = std::exchange(table.capture, nullptr);
  }
  if (previous != nullptr) sendMessage(previous, WM_CAPTURECHANGED, 0, 0);
}

HWND captureWindow() {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  return table.capture;
}

HWND topLevelOf(HWND hwnd) {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  for (auto it = table.windows.find(hwnd); it != table.windows.end(); it = table.windows.find(it->second.parent)) {
    if (it->second.parent == nullptr) return it->first;
  }
  return nullptr;
}

bool isChildOf(HWND parent, HWND hwnd) {
  for (HWND up = parentOf(hwnd); up != nullptr; up = parentOf(up)) {
    if (up == parent) return true;
  }
  return false;
}

HWND setActiveWindow(HWND hwnd) {
  HWND previous = nullptr;
  {
    WindowTable& table = detail::windowTable();
    std::lock_guard lock(table.mutex);
    auto it = table.windows.find(hwnd);
    if (it == table.windows.end() || it->second.parent != nullptr) return nullptr;
    previous = table.active;
    table.active = hwnd;
    std::erase(table.topLevel, hwnd);
    table.topLevel.push_back(hwnd);
  }
  if (previous != hwnd) {
    if (previous != nullptr) sendMessage(previous, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(hwnd));
    sendMessage(hwnd, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(previous));
  }
  detail::requestRepaint();
  return previous;
}

HWND activeWindow() {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  return table.active;
}

void invalidateWindow(HWND hwnd) {
  if (isWindowVisible(hwnd)) detail::requestRepaint();
}

// The deepest visible window under a screen point, top-level windows from
// the top of the z-order down, children from the last created down.
HWND windowFromPoint(POINT point) {
  WindowTable& table = detail::windowTable();
  std::lock_guard lock(table.mutex);
  auto contains = [](const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  const std::vector<HWND>* candidates = &table.topLevel;
  POINT local = point;
  HWND found = nullptr;
  for (;;) {
    HWND hit = nullptr;
    for (auto it = candidates->rbegin(); it != candidates->rend(); ++it) {
      const Window& w = table.windows.at(*it);
      if ((w.style & WS_VISIBLE) != 0 && contains(w.rect, local)) {
        hit = *it;
        break;
      }
    }
    if (hit == nullptr) return found;
    found = hit;
    const Window& w = table.windows.at(hit);
    local.x -= w.rect.left;
    local.y -= w.rect.top;
    candidates = &w.children;
  }
}

bool setForegroundWindow(HWND hwnd) { return setActiveWindow(topLevelOf(hwnd)) != nullptr || activeWindow() == topLevelOf(hwnd); }

HWND foregroundWindow() { return activeWindow(); }

}  // namespace device
