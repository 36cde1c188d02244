// The items of a list or combo box: texts with a data word each, in sorted
// or insertion order, and the one selected item, which stays on its item
// while others come and go.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window_types.h"

namespace device::controls {

class ItemList {
 public:
  static constexpr int kNone = -1;

  // Sorted: after every item that does not sort after `text`; otherwise at
  // the end. Returns the new item's index.
  int add(std::u16string text, bool sorted);
  // At `index`, or at the end for -1. kNone when `index` is past the end.
  int insert(int index, std::u16string text);
  bool erase(int index);
  void clear();

  int count() const { return static_cast<int>(m_items.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  const std::u16string& text(int index) const { return m_items[static_cast<std::size_t>(index)].text; }
  LPARAM data(int index) const { return m_items[static_cast<std::size_t>(index)].data; }
  void setData(int index, LPARAM data) { m_items[static_cast<std::size_t>(index)].data = data; }

  int selected() const { return m_selected; }
  // kNone clears the selection; an index out of range changes nothing.
  // Returns whether the selection moved.
  bool select(int index);

  // The first item after `after` (from the start for kNone), wrapping
  // around, whose text equals `text` ignoring case; kNone if there is none.
  int findExact(int after, std::u16string_view text) const;
  // The first item whose text begins with `prefix` ignoring case.
  int findPrefix(std::u16string_view prefix) const;

 private:
  struct Item {
    std::u16string text;
    LPARAM data = 0;
  };

  std::vector<Item> m_items;
  int m_selected = kNone;
};

}  // namespace device::controls
