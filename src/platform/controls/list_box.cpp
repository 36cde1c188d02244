#include "platform/controls/list_box.h"

#include <algorithm>
#include <cstdint>

#include "platform/controls/control_colors.h"
#include "platform/controls/control_messages.h"
#include "platform/controls/control_paint.h"
#include "platform/controls/message_text.h"
#include "platform/controls/notify_parent.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device::controls {
namespace {

bool hasStyle(HWND hwnd, UINT style) { return (windowStyle(hwnd) & style) != 0; }
int indexOf(WPARAM wParam) { return static_cast<int>(static_cast<std::intptr_t>(wParam)); }
POINT pointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

LRESULT ListBox::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: onPress(hwnd, message, lParam); return 0;
    case WM_MOUSEMOVE: onMove(hwnd, lParam); return 0;
    case WM_LBUTTONUP:
      if (m_drag != Drag::None) endDrag(hwnd);
      return 0;
    case WM_CAPTURECHANGED:
      m_drag = Drag::None;
      m_rows.bar().release();
      invalidateWindow(hwnd);
      return 0;
    case WM_KEYDOWN: onKey(hwnd, static_cast<UINT>(wParam)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: invalidateWindow(hwnd); return 0;
    case WM_PAINT: paint(hwnd); return 0;
    default:
      if (message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT) return onListMessage(hwnd, message, wParam, lParam);
      return defWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT ListBox::onListMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = indexOf(wParam);
  switch (message) {
    case LB_ADDSTRING: {
      const int at = m_items.add(textOf(lParam), hasStyle(hwnd, LBS_SORT));
      changed(hwnd);
      return at;
    }
    case LB_INSERTSTRING: {
      const int at = m_items.insert(index, textOf(lParam));
      changed(hwnd);
      return at == ItemList::kNone ? LB_ERR : at;
    }
    case LB_DELETESTRING:
      if (!m_items.erase(index)) return LB_ERR;
      changed(hwnd);
      return m_items.count();
    case LB_RESETCONTENT:
      m_items.clear();
      m_rows.bar().setPosition(0);
      changed(hwnd);
      return 0;
    case LB_SETCURSEL:
      // -1 clears the selection and still answers LB_ERR.
      if (index != ItemList::kNone && !m_items.valid(index)) return LB_ERR;
      m_items.select(index);
      relayout(hwnd);
      m_rows.ensureVisible(index);
      invalidateWindow(hwnd);
      return index == ItemList::kNone ? LB_ERR : index;
    case LB_GETCURSEL: return m_items.selected();
    case LB_GETTEXT: return m_items.valid(index) ? copyText(m_items.text(index), lParam) : LB_ERR;
    case LB_GETTEXTLEN: return m_items.valid(index) ? static_cast<LRESULT>(m_items.text(index).size()) : LB_ERR;
    case LB_GETCOUNT: return m_items.count();
    case LB_GETTOPINDEX: relayout(hwnd); return m_rows.top();
    case LB_GETITEMDATA: return m_items.valid(index) ? m_items.data(index) : LB_ERR;
    case LB_SETITEMDATA:
      if (!m_items.valid(index)) return LB_ERR;
      m_items.setData(index, lParam);
      return 0;
    case LB_FINDSTRINGEXACT: return m_items.findExact(index, textOf(lParam));
    default: return defWindowProc(hwnd, message, wParam, lParam);
  }
}

void ListBox::relayout(HWND hwnd) {
  m_rows.layout(inset(clientRect(hwnd), hasStyle(hwnd, WS_BORDER) ? borderWidth() : 0), m_items.count());
}

void ListBox::changed(HWND hwnd) {
  relayout(hwnd);
  invalidateWindow(hwnd);
}

void ListBox::userSelect(HWND hwnd, int index) {
  const bool moved = m_items.select(index);
  relayout(hwnd);
  const bool scrolled = m_rows.ensureVisible(index);
  if (moved || scrolled) invalidateWindow(hwnd);
  if (moved && hasStyle(hwnd, LBS_NOTIFY)) notifyParent(hwnd, LBN_SELCHANGE);
}

void ListBox::onPress(HWND hwnd, UINT message, LPARAM lParam) {
  setFocus(hwnd);
  relayout(hwnd);
  const POINT point = pointOf(lParam);
  setCapture(hwnd);
  if (m_rows.onBar(point)) {
    m_drag = Drag::Bar;
    m_rows.bar().press(m_rows.barArea(), point);
    invalidateWindow(hwnd);
    return;
  }
  m_drag = Drag::Items;
  const int index = m_rows.itemAt(point);
  if (index == ItemList::kNone) return;
  userSelect(hwnd, index);
  if (message == WM_LBUTTONDBLCLK && hasStyle(hwnd, LBS_NOTIFY)) notifyParent(hwnd, LBN_DBLCLK);
}

void ListBox::onMove(HWND hwnd, LPARAM lParam) {
  relayout(hwnd);
  if (m_drag == Drag::Items) {
    const int index = m_rows.itemTowards(pointOf(lParam));
    if (index != ItemList::kNone) userSelect(hwnd, index);
  } else if (m_drag == Drag::Bar && m_rows.bar().drag(m_rows.barArea(), pointOf(lParam))) {
    invalidateWindow(hwnd);
  }
}

void ListBox::endDrag(HWND hwnd) {
  m_drag = Drag::None;
  m_rows.bar().release();
  releaseCapture();
  invalidateWindow(hwnd);
}

void ListBox::onKey(HWND hwnd, UINT key) {
  const int count = m_items.count();
  if (count == 0) return;
  relayout(hwnd);
  const int selected = m_items.selected();
  const int page = m_rows.visibleRows();
  int target = selected;
  switch (key) {
    case VK_UP: target = selected == ItemList::kNone ? 0 : selected - 1; break;
    case VK_DOWN: target = selected == ItemList::kNone ? 0 : selected + 1; break;
    case VK_PRIOR: target = selected - page; break;
    case VK_NEXT: target = selected == ItemList::kNone ? page - 1 : selected + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    default: return;
  }
  userSelect(hwnd, std::clamp(target, 0, count - 1));
}

void ListBox::paint(HWND hwnd) {
  paintWindow(hwnd, [this, hwnd](gdi::Canvas& canvas) {
    relayout(hwnd);
    const RECT client = clientRect(hwnd);
    canvas.fillRect(client, colors::kWindow);
    if (hasStyle(hwnd, WS_BORDER)) canvas.frameRect(client, colors::kFrame, borderWidth());
    const int selected = m_items.selected();
    // The focus rectangle marks where the arrow keys start.
    int focused = ItemList::kNone;
    if (focusWindow() == hwnd && m_items.count() > 0) focused = selected != ItemList::kNone ? selected : m_rows.top();
    m_rows.paint(canvas, m_items, selected, focused, isWindowEnabled(hwnd));
  });
}

}  // namespace device::controls
