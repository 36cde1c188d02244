// The list a combo box drops below its field, drawn in a top-level window
// of its own over everything else. It keeps a highlighted ("hot") item that
// the stylus moves; lifting the stylus on an item chooses it, and a tap
// outside the window dismisses the list. The combo box owns the items and
// acts on the outcome.
#pragma once

#include "platform/controls/item_list.h"
#include "platform/controls/item_rows.h"
#include "platform/ui/window_types.h"

namespace device::controls {

class DroppedList {
 public:
  enum class Outcome { None, Chosen, Dismissed };

  // Room for a list of `rows` rows, frame included.
  static int heightFor(int rows);

  // Fits `count` items into the list window's client area.
  void layout(const RECT& client, int count);
  int hot() const { return m_hot; }
  // Highlights the item (ItemList::kNone for none) and scrolls it into view.
  void setHot(HWND hwnd, int index);

  // One stylus message of the list window, which holds the capture while
  // open; on Chosen, `chosen` is the item.
  Outcome onStylus(HWND hwnd, UINT message, LPARAM lParam, int& chosen);
  void paint(HWND hwnd, const ItemList& items) const;

 private:
  enum class Drag { None, Items, Bar };

  ItemRows m_rows;
  int m_hot = ItemList::kNone;
  Drag m_drag = Drag::None;
};

}  // namespace device::controls
