// Wide text of the framework (UTF-16), with value semantics.
#pragma once

#include <string>
#include <string_view>

#include "platform/afx/afx_types.h"

class CString {
 public:
  CString() = default;
  CString(LPCTSTR text) : m_text(text != nullptr ? text : u"") {}  // NOLINT: converts like the framework's
  CString(std::u16string text) : m_text(std::move(text)) {}        // NOLINT
  CString(std::u16string_view text) : m_text(text) {}              // NOLINT

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  operator LPCTSTR() const { return m_text.c_str(); }  // NOLINT
  const std::u16string& str() const { return m_text; }

  TCHAR GetAt(int index) const { return m_text.at(static_cast<std::size_t>(index)); }
  // Index of the first `c` at or after `start`, or -1.
  int Find(TCHAR c, int start = 0) const;
  CString Left(int count) const;
  CString Mid(int first, int count = -1) const;
  // Without regard to letter case (ASCII and Latin-1 letters), as the device sorts.
  int CompareNoCase(LPCTSTR other) const;

  CString& operator+=(const CString& more) {
    m_text += more.m_text;
    return *this;
  }
  friend CString operator+(CString left, const CString& right) { return left += right; }
  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, LPCTSTR b) { return a.m_text == (b != nullptr ? b : u""); }

 private:
  std::u16string m_text;
};

// The device's case-insensitive order of wide texts: negative, 0 or positive.
int CompareTextNoCase(std::u16string_view a, std::u16string_view b);
