#include "platform/controls/message_text.h"

namespace device::controls {

std::u16string textOf(LPARAM lParam) {
  const auto* chars = reinterpret_cast<const char16_t*>(lParam);
  return chars != nullptr ? std::u16string(chars) : std::u16string();
}

LRESULT copyText(std::u16string_view text, LPARAM lParam) {
  auto* out = reinterpret_cast<char16_t*>(lParam);
  if (out == nullptr) return static_cast<LRESULT>(text.size());
  text.copy(out, text.size());
  out[text.size()] = u'\0';
  return static_cast<LRESULT>(text.size());
}

}  // namespace device::controls
