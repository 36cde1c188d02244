#include "platform/controls/text_order.h"

#include <algorithm>

namespace device::controls {

char16_t foldCase(char16_t c) {
  const bool asciiUpper = c >= u'A' && c <= u'Z';
  // U+00C0..U+00DE are Latin-1's capitals, except the multiplication sign.
  const bool latinUpper = c >= 0xC0 && c <= 0xDE && c != 0xD7;
  return asciiUpper || latinUpper ? static_cast<char16_t>(c + 0x20) : c;
}

int compareIgnoringCase(std::u16string_view a, std::u16string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char16_t x = foldCase(a[i]), y = foldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  return prefix.size() <= text.size() && compareIgnoringCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace device::controls
