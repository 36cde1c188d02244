#include "platform/controls/item_rows.h"

#include <algorithm>

#include "platform/controls/control_colors.h"
#include "platform/controls/control_paint.h"
#include "platform/core/dpi.h"
#include "platform/gfx/font/font.h"

namespace device::controls {
namespace {

constexpr int kTextMargin = 2;  // at 96 dpi

}  // namespace

int ItemRows::rowHeight() { return gdi::Font::system().height(); }

void ItemRows::layout(const RECT& area, int count) {
  m_area = area;
  m_count = count;
  m_bar.setRange(count, std::max(1, (area.bottom - area.top) / rowHeight()));
}

RECT ItemRows::itemArea() const {
  RECT r = m_area;
  if (m_bar.needed()) r.right = std::max(r.left, r.right - ScrollBar::width());
  return r;
}

RECT ItemRows::barArea() const {
  if (!m_bar.needed()) return {};
  return {itemArea().right, m_area.top, m_area.right, m_area.bottom};
}

bool ItemRows::onBar(POINT point) const { return m_bar.needed() && contains(barArea(), point); }

int ItemRows::itemAt(POINT point) const {
  const RECT area = itemArea();
  if (!contains(area, point)) return ItemList::kNone;
  const int index = top() + (point.y - area.top) / rowHeight();
  return index < m_count ? index : ItemList::kNone;
}

int ItemRows::itemTowards(POINT point) const {
  if (m_count == 0) return ItemList::kNone;
  const RECT area = itemArea();
  int index = 0;
  if (point.y < area.top) {
    index = top() - 1;
  } else if (point.y >= area.bottom) {
    index = top() + visibleRows();
  } else {
    // Empty rows below the last item reach nothing.
    index = top() + (point.y - area.top) / rowHeight();
    if (index >= m_count) return ItemList::kNone;
  }
  return std::clamp(index, 0, m_count - 1);
}

bool ItemRows::ensureVisible(int index) {
  if (index < 0 || index >= m_count) return false;
  if (index < top()) return m_bar.setPosition(index);
  if (index >= top() + visibleRows()) return m_bar.setPosition(index - visibleRows() + 1);
  return false;
}

void ItemRows::paint(gdi::Canvas& canvas, const ItemList& items, int highlighted, int focused, bool enabled) const {
  const RECT area = itemArea();
  {
    ClipScope clip(canvas, area);
    canvas.fillRect(area, colors::kWindow);
    const int h = rowHeight();
    for (int i = top(), y = area.top; i < items.count() && y < area.bottom; ++i, y += h) {
      const RECT row{area.left, y, area.right, y + h};
      const bool selected = i == highlighted;
      if (selected) canvas.fillRect(row, enabled ? colors::kHighlight : colors::kGrayText);
      const gdi::COLORREF ink = selected ? colors::kHighlightText : enabled ? colors::kText : colors::kGrayText;
      canvas.drawText(items.text(i), {row.left + atDeviceDpi(kTextMargin), row.top, row.right, row.bottom},
                      gdi::DT_SINGLELINE | gdi::DT_NOPREFIX | gdi::DT_VCENTER, ink, gdi::Font::system());
      if (i == focused) canvas.drawFocusRect(row);
    }
  }
  if (m_bar.needed()) m_bar.paint(canvas, barArea(), enabled);
}

}  // namespace device::controls
