#include "platform/core/utf16_code_points.h"

namespace device::gdi {

char32_t nextCodePoint(std::u16string_view text, std::size_t& at) {
  const char16_t unit = text[at++];
  if (isHighSurrogate(unit)) {
    if (at < text.size() && isLowSurrogate(text[at])) {
      const char16_t low = text[at++];
      return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
    }
    return kReplacementCharacter;
  }
  if (isLowSurrogate(unit)) return kReplacementCharacter;
  return unit;
}

}  // namespace device::gdi
