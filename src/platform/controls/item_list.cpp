#include "platform/controls/item_list.h"

#include <algorithm>
#include <utility>

#include "platform/controls/text_order.h"

namespace device::controls {

int ItemList::add(std::u16string text, bool sorted) {
  if (!sorted) return insert(kNone, std::move(text));
  const auto at = std::upper_bound(m_items.begin(), m_items.end(), text, [](const std::u16string& t, const Item& item) {
    return compareIgnoringCase(t, item.text) < 0;
  });
  return insert(static_cast<int>(at - m_items.begin()), std::move(text));
}

int ItemList::insert(int index, std::u16string text) {
  if (index == kNone) index = count();
  if (index < 0 || index > count()) return kNone;
  m_items.insert(m_items.begin() + index, Item{std::move(text), 0});
  if (m_selected >= index) ++m_selected;
  return index;
}

bool ItemList::erase(int index) {
  if (!valid(index)) return false;
  m_items.erase(m_items.begin() + index);
  if (m_selected == index) {
    m_selected = kNone;
  } else if (m_selected > index) {
    --m_selected;
  }
  return true;
}

void ItemList::clear() {
  m_items.clear();
  m_selected = kNone;
}

bool ItemList::select(int index) {
  if (index != kNone && !valid(index)) return false;
  return std::exchange(m_selected, index) != index;
}

int ItemList::findExact(int after, std::u16string_view text) const {
  const int n = count();
  const int start = valid(after) ? after + 1 : 0;
  for (int step = 0; step < n; ++step) {
    const int i = (start + step) % n;
    if (compareIgnoringCase(this->text(i), text) == 0) return i;
  }
  return kNone;
}

int ItemList::findPrefix(std::u16string_view prefix) const {
  for (int i = 0; i < count(); ++i) {
    if (startsWithIgnoringCase(text(i), prefix)) return i;
  }
  return kNone;
}

}  // namespace device::controls
