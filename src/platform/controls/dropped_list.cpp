#include "platform/controls/dropped_list.h"

#include <utility>

#include "platform/controls/control_colors.h"
#include "platform/controls/control_paint.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_position.h"

namespace device::controls {

int DroppedList::heightFor(int rows) { return rows * ItemRows::rowHeight() + 2 * borderWidth(); }

void DroppedList::layout(const RECT& client, int count) {
  m_rows.layout(inset(client, borderWidth()), count);
  if (m_hot >= count) m_hot = ItemList::kNone;
}

void DroppedList::setHot(HWND hwnd, int index) {
  m_hot = index;
  m_rows.ensureVisible(index);
  invalidateWindow(hwnd);
}

DroppedList::Outcome DroppedList::onStylus(HWND hwnd, UINT message, LPARAM lParam, int& chosen) {
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!contains(clientRect(hwnd), point)) return Outcome::Dismissed;
      if (m_rows.onBar(point)) {
        m_drag = Drag::Bar;
        m_rows.bar().press(m_rows.barArea(), point);
        invalidateWindow(hwnd);
        return Outcome::None;
      }
      m_drag = Drag::Items;
      const int index = m_rows.itemAt(point);
      if (index != ItemList::kNone) setHot(hwnd, index);
      return Outcome::None;
    }
    case WM_MOUSEMOVE:
      if (m_drag == Drag::Items) {
        const int index = m_rows.itemTowards(point);
        if (index != ItemList::kNone && index != m_hot) setHot(hwnd, index);
      } else if (m_drag == Drag::Bar && m_rows.bar().drag(m_rows.barArea(), point)) {
        invalidateWindow(hwnd);
      }
      return Outcome::None;
    case WM_LBUTTONUP: {
      const Drag was = std::exchange(m_drag, Drag::None);
      m_rows.bar().release();
      invalidateWindow(hwnd);
      if (was != Drag::Items) return Outcome::None;
      chosen = m_rows.itemAt(point);
      return chosen != ItemList::kNone ? Outcome::Chosen : Outcome::None;
    }
    default: return Outcome::None;
  }
}

void DroppedList::paint(HWND hwnd, const ItemList& items) const {
  paintWindow(hwnd, [this, hwnd, &items](gdi::Canvas& canvas) {
    const RECT client = clientRect(hwnd);
    canvas.fillRect(client, colors::kWindow);
    canvas.frameRect(client, colors::kFrame, borderWidth());
    m_rows.paint(canvas, items, m_hot, ItemList::kNone, true);
  });
}

}  // namespace device::controls
