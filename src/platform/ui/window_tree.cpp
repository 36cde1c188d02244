#include "platform/ui/window_tree.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ui/thread_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_table.h"

namespace device {
namespace {

using detail::LockedWindowTable;
using detail::Window;
using detail::WindowTable;
using detail::withWindow;

std::mutex g_classesMutex;
std::map<std::u16string, ProcedureFactory>& classes() {
  static std::map<std::u16string, ProcedureFactory> instance;
  return instance;
}

WindowProcedure procedureFor(const CreateWindowParams& params) {
  if (params.className.empty()) return params.procedure;
  std::lock_guard lock(g_classesMutex);
  auto it = classes().find(params.className);
  return it != classes().end() ? it->second() : WindowProcedure();
}

// Enters the window into the table; null when its parent is gone.
HWND addWindow(const CreateWindowParams& params, WindowProcedure procedure) {
  const bool child = (params.style & WS_CHILD) != 0;
  LockedWindowTable table;
  if (child && table->find(params.parent) == nullptr) return nullptr;
  // Handles are never reused, so a stale handle cannot reach a newer window.
  table->nextHandle += 0x10;
  HWND hwnd = reinterpret_cast<HWND>(table->nextHandle);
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
  table->windows.emplace(hwnd, std::move(window));
  if (child) {
    table->find(params.parent)->children.push_back(hwnd);
  } else {
    table->topLevel.push_back(hwnd);
  }
  return hwnd;
}

void collectSubtree(WindowTable& table, HWND hwnd, std::vector<HWND>& out) {
  const Window* window = table.find(hwnd);
  if (window == nullptr) return;
  for (HWND child : window->children) collectSubtree(table, child, out);
  out.push_back(hwnd);
}

// Takes the windows out of the table.
void removeWindows(const std::vector<HWND>& doomed) {
  LockedWindowTable table;
  for (HWND w : doomed) {
    Window* window = table->find(w);
    if (window == nullptr) continue;
    window->queue->dropFor(w);
    if (Window* parent = table->find(window->parent)) std::erase(parent->children, w);
    std::erase(table->topLevel, w);
    if (table->focus == w) table->focus = nullptr;
    if (table->capture == w) table->capture = nullptr;
    if (table->active == w) table->active = nullptr;
    table->windows.erase(w);
  }
}

}  // namespace

void registerWindowClass(const std::u16string& className, ProcedureFactory factory) {
  std::lock_guard lock(g_classesMutex);
  classes()[className] = std::move(factory);
}

HWND createWindow(const CreateWindowParams& params) {
  WindowProcedure procedure = procedureFor(params);
  if (!procedure) return nullptr;
  HWND hwnd = addWindow(params, std::move(procedure));
  if (hwnd == nullptr) return nullptr;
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
    LockedWindowTable table;
    collectSubtree(*table, hwnd, doomed);
  }
  if (doomed.empty()) return;
  // Children hear WM_DESTROY before their parent, while all still exist.
  for (HWND w : doomed) sendMessage(w, WM_DESTROY, 0, 0);
  // The subtree lies within its root's area, taken while the root is there.
  invalidateWindow(hwnd);
  removeWindows(doomed);
}

bool isWindow(HWND hwnd) {
  return withWindow(
      hwnd, [](Window&) { return true; }, false);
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
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(windowText(hwnd).size());
    case WM_CLOSE: destroyWindow(hwnd); return 0;
    case WM_SETICON:
      return wParam > ICON_BIG ? 0
                               : withWindow(
                                     hwnd, [&](Window& w) { return std::exchange(w.icons[wParam], lParam); }, LPARAM{});
    case WM_GETICON:
      return wParam > ICON_BIG ? 0
                               : withWindow(
                                     hwnd, [&](Window& w) { return w.icons[wParam]; }, LPARAM{});
    default: return 0;
  }
}

HWND parentOf(HWND hwnd) {
  return withWindow(
      hwnd, [](Window& w) { return w.parent; }, HWND{});
}
HWND ownerOf(HWND hwnd) {
  return withWindow(
      hwnd, [](Window& w) { return w.owner; }, HWND{});
}
std::vector<HWND> childrenOf(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.children; });
}
std::vector<HWND> topLevelWindows() { return LockedWindowTable()->topLevel; }

HWND topLevelOf(HWND hwnd) {
  LockedWindowTable table;
  for (const Window* w = table->find(hwnd); w != nullptr; w = table->find(w->parent)) {
    if (w->parent == nullptr) return w->handle;
  }
  return nullptr;
}

HWND dialogItem(HWND parent, int id) {
  LockedWindowTable table;
  const Window* window = table->find(parent);
  if (window == nullptr) return nullptr;
  for (HWND child : window->children) {
    if (table->find(child)->id == id) return child;
  }
  return nullptr;
}

int controlId(HWND hwnd) {
  return withWindow(
      hwnd, [](Window& w) { return w.id; }, 0);
}
std::u16string className(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.className; });
}
UINT windowStyle(HWND hwnd) {
  return withWindow(
      hwnd, [](Window& w) { return w.style; }, UINT{0});
}
// Where the window showed before, too: the style may have hidden it.
void setWindowStyle(HWND hwnd, UINT style) {
  invalidateWindow(hwnd);
  withWindow(hwnd, [style](Window& w) {
    w.style = style;
    return 0;
  });
  invalidateWindow(hwnd);
}
UINT windowExStyle(HWND hwnd) {
  return withWindow(
      hwnd, [](Window& w) { return w.exStyle; }, UINT{0});
}

bool enableWindow(HWND hwnd, bool enable) {
  bool wasDisabled = false;
  const bool exists = withWindow(
      hwnd,
      [&](Window& w) {
        wasDisabled = (w.style & WS_DISABLED) != 0;
        if (enable) {
          w.style &= ~WS_DISABLED;
        } else {
          w.style |= WS_DISABLED;
        }
        return true;
      },
      false);
  if (!exists) return false;
  if (wasDisabled == enable) {
    if (!enable && focusWindow() == hwnd) setFocus(nullptr);
    sendMessage(hwnd, WM_ENABLE, enable, 0);
    invalidateWindow(hwnd);
  }
  return wasDisabled;
}

bool isWindowEnabled(HWND hwnd) {
  return withWindow(
      hwnd, [](Window& w) { return (w.style & WS_DISABLED) == 0; }, false);
}

std::u16string windowText(HWND hwnd) {
  return withWindow(hwnd, [](Window& w) { return w.text; });
}
void setWindowText(HWND hwnd, const std::u16string& text) {
  const bool changed = withWindow(
      hwnd,
      [&text](Window& w) {
        // In one block: the characters' own comparison goes one at a time.
        if (w.text.size() == text.size() &&
            std::memcmp(w.text.data(), text.data(), text.size() * sizeof(char16_t)) == 0) {
          return false;
        }
        w.text = text;
        ++w.textVersion;
        return true;
      },
      false);
  if (changed) invalidateWindow(hwnd);
}

std::size_t windowTextLength(HWND hwnd) {
  return withWindow(
      hwnd, [](Window& w) { return w.text.size(); }, std::size_t{0});
}

std::uint64_t windowTextVersion(HWND hwnd) {
  return withWindow(
      hwnd, [](Window& w) { return w.textVersion; }, std::uint64_t{0});
}

std::uint64_t replaceWindowText(HWND hwnd, std::size_t start, std::size_t end, std::u16string_view insert) {
  const std::uint64_t version = withWindow(
      hwnd,
      [&](Window& w) -> std::uint64_t {
        if (start > end || end > w.text.size()) return 0;
        w.text.replace(start, end - start, insert);
        return ++w.textVersion;
      },
      std::uint64_t{0});
  if (version != 0) invalidateWindow(hwnd);
  return version;
}

}  // namespace device
