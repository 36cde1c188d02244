// A drop-down combo box: an edit field, a drop button and a list of items
// (sorted ignoring case with CBS_SORT) that drops below the field. The
// field's text is the combo box's window text.
//
// Typing in the field clears the selection and sends CBN_EDITCHANGE.
// Choosing an item (tapping it in the dropped list, or the up and down
// arrows) selects it, sends CBN_SELCHANGE and only then puts its text in
// the field. Changes made through messages send nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/controls/dropped_list.h"
#include "platform/controls/item_list.h"
#include "platform/ui/window_types.h"

namespace device::controls {

class EditControl;

class ComboBox : public std::enable_shared_from_this<ComboBox> {
 public:
  LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT onCreate(HWND hwnd);
  // Messages of the program; none of them notifies.
  LRESULT onComboMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // What reaches the field and the dropped list before their own handling.
  LRESULT onFieldMessage(EditControl& edit, HWND field, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

  bool onFieldKey(UINT key);
  void onFieldCommand(int code);
  void drop(bool byUser);
  void closeList(bool byUser);
  void placeList();
  void itemsChanged();
  void choose(int index);
  void showInField(const std::u16string& text);
  RECT buttonRect() const;
  void paint() const;

  HWND m_hwnd = nullptr;
  HWND m_field = nullptr;
  HWND m_list = nullptr;  // the dropped list's window while it is open
  int m_dropHeight = 0;   // below the field, from the height the combo box was created with
  ItemList m_items;
  DroppedList m_dropped;
};

}  // namespace device::controls
