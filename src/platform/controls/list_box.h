// A list box: items with a text and a data word, sorted ignoring case with
// LBS_SORT, one selected item drawn highlighted. The stylus and the arrow
// keys select (LBN_SELCHANGE with LBS_NOTIFY), a double tap sends
// LBN_DBLCLK, and a scroll bar appears when the items do not all fit.
// Changes made through messages send nothing.
#pragma once

#include "platform/controls/item_list.h"
#include "platform/controls/item_rows.h"
#include "platform/ui/window_types.h"

namespace device::controls {

class ListBox {
 public:
  LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  enum class Drag { None, Items, Bar };

  // Messages of the program; none of them notifies.
  LRESULT onListMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void relayout(HWND hwnd);
  void changed(HWND hwnd);
  void userSelect(HWND hwnd, int index);
  void onPress(HWND hwnd, UINT message, LPARAM lParam);
  void onMove(HWND hwnd, LPARAM lParam);
  void endDrag(HWND hwnd);
  void onKey(HWND hwnd, UINT key);
  void paint(HWND hwnd);

  ItemList m_items;
  ItemRows m_rows;
  Drag m_drag = Drag::None;
};

}  // namespace device::controls
