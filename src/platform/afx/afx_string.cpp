#include "platform/afx/afx_string.h"

#include <algorithm>

namespace {

// Folds ASCII and Latin-1 capitals to small letters (not the multiplication sign).
char16_t fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

}  // namespace

int CompareTextNoCase(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = fold(a[i]);
    const char16_t y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CString::Find(TCHAR c, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  const std::size_t at = m_text.find(c, static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
  return CString(m_text.substr(0, static_cast<std::size_t>(std::clamp(count, 0, GetLength()))));
}

CString CString::Mid(int first, int count) const {
  const int from = std::clamp(first, 0, GetLength());
  const int length = count < 0 ? GetLength() - from : std::min(count, GetLength() - from);
  return CString(m_text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length)));
}

int CString::CompareNoCase(LPCTSTR other) const { return CompareTextNoCase(m_text, other != nullptr ? other : u""); }
