// The pixel offsets of a single-line edit's caret stops, kept across edits so
// that a key measures only around where it acts, however long the text. The
// last few offsets asked for are remembered; the next is measured from the
// nearest of them. Every answer is what measuring the whole text gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/font/font.h"

namespace device::controls {

class EditMeasure {
 public:
  explicit EditMeasure(const gdi::Font& font) : m_font(&font) {}

  const std::u16string& text() const { return m_text; }
  // Measures `text` afresh unless it is the text already measured.
  void follow(std::u16string text);

  // Font::textWidth of the whole text and of its first `at` units.
  int width() const;
  int offsetOf(std::size_t at);
  // The stop nearest to `x` pixels from the text's start; past the middle of
  // a character the stop after it is nearer.
  std::size_t stopNearest(int x);

  // What of the text's [start, end) must be drawn, starting `x` pixels from
  // the text's start, for the pixels from `left` to `right` to come out as
  // when all of it is drawn: `left` is to lie far enough before the view
  // that no ink of a character starting before it reaches in.
  struct Piece {
    std::size_t begin = 0;
    std::size_t end = 0;
    int x = 0;  // the offsets of `begin` and `end`
    int endX = 0;
  };
  Piece piece(std::size_t start, std::size_t end, int left, int right);

  // The width the text would have with [start, end) replaced by `insert`.
  int widthWith(std::size_t start, std::size_t end, std::u16string_view insert) const;
  void replace(std::size_t start, std::size_t end, std::u16string_view insert);

 private:
  struct Mark {
    std::size_t at = 0;  // a stop
    std::int64_t x = 0;
  };
  // The units whose widths an edit changes, [begin, oldEnd) before it and
  // [begin, newEnd) after: the replaced ones, and a surrogate on either
  // side that the edit may join with its other half or split from it.
  struct Reach {
    std::size_t begin = 0;
    std::size_t oldEnd = 0;
    std::size_t newEnd = 0;
    std::int64_t widthChange = 0;
  };

  std::int64_t widthOf(std::u16string_view text) const;
  std::int64_t positionOf(std::size_t stop);
  std::size_t lastStopUpTo(std::int64_t x);
  void remember(Mark mark);
  Reach reach(std::size_t start, std::size_t end, std::u16string_view insert) const;

  static constexpr std::size_t kMarks = 8;

  const gdi::Font* m_font;
  std::u16string m_text;
  std::int64_t m_width = 0;
  std::size_t m_breaks = 0;   // CR and LF units, which drawing leaves out
  std::vector<Mark> m_marks;  // the latest first
};

}  // namespace device::controls
