// The visible part of an item list: rows of the font's height from the top
// item down, with a scroll bar at the right edge when not all of them fit.
// Shared by the list box and the combo box's dropped list.
#pragma once

#include "platform/controls/item_list.h"
#include "platform/controls/scroll_bar.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/window_types.h"

namespace device::controls {

class ItemRows {
 public:
  static int rowHeight();

  // Fits `count` items into `area`; the top item stays where it was when it can.
  void layout(const RECT& area, int count);

  int top() const { return m_bar.position(); }
  int visibleRows() const { return m_bar.page(); }
  RECT itemArea() const;
  RECT barArea() const;
  bool onBar(POINT point) const;
  ScrollBar& bar() { return m_bar; }

  // The item under the point, or ItemList::kNone.
  int itemAt(POINT point) const;
  // The item the stylus reaches while dragging: past the top or bottom edge
  // it is the next item out of sight, so a drag scrolls a row per move;
  // over the empty rows below the last item it is ItemList::kNone.
  int itemTowards(POINT point) const;
  // Scrolls so that the item is in full view; returns whether it scrolled.
  bool ensureVisible(int index);

  // `highlighted` is drawn selected; `focused` gets the focus rectangle.
  void paint(gdi::Canvas& canvas, const ItemList& items, int highlighted, int focused, bool enabled) const;

 private:
  RECT m_area;
  int m_count = 0;
  ScrollBar m_bar;
};

}  // namespace device::controls
