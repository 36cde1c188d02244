// An edit control. Single-line: a caret drawn as a steady 1-pixel bar,
// typing, backspace and delete, left, right, home and end, a selection set
// by dragging or EM_SETSEL, paste of the clipboard's text, and with
// ES_AUTOHSCROLL horizontal scrolling that keeps the caret in view.
// Multi-line: the lines between CR LF breaks, scrolled by up and down,
// without a caret. Only the user's changes send EN_CHANGE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/controls/edit_measure.h"
#include "platform/ui/window_types.h"

namespace device::controls {

class EditControl {
 public:
  // The text lives in `textOwner`'s window text (a combo box keeps its
  // field's text as its own), or in the edit's own when null.
  explicit EditControl(HWND textOwner = nullptr) : m_textOwner(textOwner) {}

  LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Range {
    std::size_t start = 0;
    std::size_t end = 0;
  };

  HWND owner(HWND hwnd) const { return m_textOwner != nullptr ? m_textOwner : hwnd; }
  std::u16string text(HWND hwnd) const;
  // A single line's text, its measure brought up to date with it.
  const std::u16string& line(HWND hwnd);
  // The selection within the present text, which others may have replaced.
  Range selection(std::size_t length);
  void placeCaret(HWND hwnd, std::size_t anchor, std::size_t caret);

  void onKey(HWND hwnd, UINT key);
  void moveCaret(HWND hwnd, UINT key);
  void onChar(HWND hwnd, char16_t character);
  void onPress(HWND hwnd, LPARAM lParam);
  void scrollLines(HWND hwnd, int by);
  void paste(HWND hwnd);
  // The user's edits: replace the selection, or remove a character next to the caret.
  void replaceSelection(HWND hwnd, std::u16string_view insert);
  void removeNextTo(HWND hwnd, bool before);
  void replace(HWND hwnd, std::size_t start, std::size_t end, std::u16string_view insert);

  LRESULT getSelection(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void setSelection(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void setText(HWND hwnd, LPARAM lParam);

  RECT textArea(HWND hwnd) const;
  int scrollFor(HWND hwnd);
  void paint(HWND hwnd);

  HWND m_textOwner = nullptr;
  EditMeasure m_line{gdi::Font::system()};  // single-line: the text and its offsets
  std::uint64_t m_lineVersion = 0;          // the window text's version m_line follows
  std::size_t m_anchor = 0;                 // the selection runs from the anchor to the caret
  std::size_t m_caret = 0;
  int m_scroll = 0;     // pixels of text scrolled out at the left
  int m_firstLine = 0;  // multi-line: the top line shown
  std::size_t m_limit = kDefaultLimit;
  bool m_dragging = false;

  static constexpr std::size_t kDefaultLimit = 0x7FFFFFFE;
};

}  // namespace device::controls
