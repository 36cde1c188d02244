#include "platform/afx/afx_controls.h"

#include <vector>

void CListBox::GetText(int index, CString& text) const {
  const auto length = SendMessage(device::controls::LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) {
    text.Empty();
    return;
  }
  std::vector<char16_t> buffer(static_cast<std::size_t>(length) + 1);
  SendMessage(device::controls::LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  text = CString(buffer.data());
}
