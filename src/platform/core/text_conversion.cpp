#include "platform/core/text_conversion.h"

#include <cstdint>
#include <string>

namespace device {
namespace {

// Decodes one UTF-8 sequence at `p`; false on a malformed, overlong or
// surrogate sequence.
bool decodeUtf8(const unsigned char*& p, char32_t& out) {
  const unsigned char lead = *p;
  int extra = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    out = lead;
    ++p;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, out = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, out = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, out = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  ++p;
  for (int i = 0; i < extra; ++i, ++p) {
    if ((*p & 0xC0) != 0x80) return false;
    out = (out << 6) | (*p & 0x3F);
  }
  return out >= min && out <= 0x10FFFF && !(out >= 0xD800 && out <= 0xDFFF);
}

}  // namespace

int multiByteToWide(const char* source, char16_t* destination, int capacity) {
  if (source == nullptr || destination == nullptr || capacity <= 0) return 0;
  std::u16string wide;
  for (auto* p = reinterpret_cast<const unsigned char*>(source); *p != 0;) {
    char32_t c = 0;
    if (!decodeUtf8(p, c)) return 0;
    if (c >= 0x10000) {
      wide.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(c));
    }
  }
  if (wide.size() + 1 > static_cast<std::size_t>(capacity)) return 0;
  wide.copy(destination, wide.size());
  destination[wide.size()] = u'\0';
  return static_cast<int>(wide.size() + 1);
}

int wideToMultiByte(const char16_t* source, char* destination, int capacity) {
  if (source == nullptr || destination == nullptr || capacity <= 0) return 0;
  std::string bytes;
  for (const char16_t* p = source; *p != u'\0'; ++p) {
    char32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (p[1] < 0xDC00 || p[1] > 0xDFFF) return 0;
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return 0;
    }
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
      bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | (c >> 18)));
      bytes.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  if (bytes.size() + 1 > static_cast<std::size_t>(capacity)) return 0;
  bytes.copy(destination, bytes.size());
  destination[bytes.size()] = '\0';
  return static_cast<int>(bytes.size() + 1);
}

}  // namespace device
