#include "platform/controls/edit_measure.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/controls/edit_text.h"
#include "platform/core/utf16_code_points.h"

namespace device::controls {
namespace {

int clamped(std::int64_t width) { return static_cast<int>(std::min<std::int64_t>(width, INT_MAX)); }

std::size_t breaksIn(std::u16string_view text) {
  const auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isBreak));
}

// The advance of the character starting at `at`, moving `at` past it.
int advanceOf(const gdi::Font& font, std::u16string_view text, std::size_t& at) {
  return font.glyph(gdi::nextCodePoint(text, at)).advance;
}

}  // namespace

void EditMeasure::follow(std::u16string text) {
  // Compared as a block of memory: the string's own comparison goes unit by unit.
  if (std::ranges::equal(text, m_text)) return;
  m_text = std::move(text);
  m_width = widthOf(m_text);
  m_breaks = breaksIn(m_text);
  m_marks.clear();
}

int EditMeasure::width() const { return clamped(m_width); }

// A prefix that ends inside a surrogate pair ends in half of it, which
// measures as a character of its own.
int EditMeasure::offsetOf(std::size_t at) {
  at = std::min(at, m_text.size());
  if (isStop(m_text, at)) return clamped(positionOf(at));
  return clamped(positionOf(at - 1) + widthOf(std::u16string_view(m_text).substr(at - 1, 1)));
}

// Walking from the start passes every stop before a known one at or left of
// `x`, so the walk may as well begin there.
std::size_t EditMeasure::stopNearest(int x) {
  Mark from;
  if (m_width <= x) from = {m_text.size(), m_width};
  for (const Mark& mark : m_marks) {
    if (mark.x <= x && mark.at > from.at) from = mark;
  }
  std::size_t at = from.at;
  std::int64_t left = from.x;
  while (at < m_text.size()) {
    std::size_t next = at;
    const int advance = advanceOf(*m_font, m_text, next);
    if (x < left + (advance + 1) / 2) break;
    left += advance;
    at = next;
  }
  remember({at, left});
  return at;
}

// Drawing leaves out the line breaks that measuring counts, and a piece that
// starts inside a surrogate pair draws the pair's halves as two characters:
// then offsets do not tell where the drawn characters land, and all is drawn.
EditMeasure::Piece EditMeasure::piece(std::size_t start, std::size_t end, int left, int right) {
  if (m_breaks > 0 || !isStop(m_text, start)) return {start, end, offsetOf(start), offsetOf(end)};
  // Drawing stops at the first character that starts past the view.
  const std::size_t begin = std::clamp(lastStopUpTo(left), start, end);
  const std::size_t stop = std::clamp(nextStop(m_text, lastStopUpTo(right)), begin, end);
  return {begin, stop, offsetOf(begin), offsetOf(stop)};
}

int EditMeasure::widthWith(std::size_t start, std::size_t end, std::u16string_view insert) const {
  return clamped(m_width + reach(start, end, insert).widthChange);
}

void EditMeasure::replace(std::size_t start, std::size_t end, std::u16string_view insert) {
  const Reach changed = reach(start, end, insert);
  m_breaks = m_breaks - breaksIn(std::u16string_view(m_text).substr(start, end - start)) + breaksIn(insert);
  m_text.replace(start, end - start, insert);
  m_width += changed.widthChange;
  // Stops before the change keep their offsets; those after it move with the text.
  std::erase_if(m_marks, [&changed](const Mark& mark) { return mark.at > changed.begin && mark.at < changed.oldEnd; });
  for (Mark& mark : m_marks) {
    if (mark.at < changed.oldEnd) continue;
    mark.at = mark.at - changed.oldEnd + changed.newEnd;
    mark.x += changed.widthChange;
  }
}

std::int64_t EditMeasure::widthOf(std::u16string_view text) const {
  std::int64_t width = 0;
  for (std::size_t at = 0; at < text.size();) width += advanceOf(*m_font, text, at);
  return width;
}

std::int64_t EditMeasure::positionOf(std::size_t stop) {
  const auto distance = [stop](std::size_t at) { return at > stop ? at - stop : stop - at; };
  Mark from{m_text.size(), m_width};
  if (distance(0) < distance(from.at)) from = {};
  for (const Mark& mark : m_marks) {
    if (distance(mark.at) < distance(from.at)) from = mark;
  }
  const std::u16string_view text = m_text;
  const std::int64_t x = from.at <= stop ? from.x + widthOf(text.substr(from.at, stop - from.at))
                                         : from.x - widthOf(text.substr(stop, from.at - stop));
  remember({stop, x});
  return x;
}

// The last stop whose offset is at most `x`, or the first when none is;
// walked to from the nearer of the known stops either side of `x`.
std::size_t EditMeasure::lastStopUpTo(std::int64_t x) {
  if (m_width <= x) return m_text.size();
  Mark below;
  Mark above{m_text.size(), m_width};
  for (const Mark& mark : m_marks) {
    if (mark.x <= x && mark.at > below.at) below = mark;
    if (mark.x > x && mark.at < above.at) above = mark;
  }
  Mark found = below;
  if (x - below.x <= above.x - x) {
    while (found.at < m_text.size()) {
      std::size_t next = found.at;
      const int advance = advanceOf(*m_font, m_text, next);
      if (found.x + advance > x) break;
      found = {next, found.x + advance};
    }
  } else {
    found = above;
    while (found.x > x && found.at > 0) {
      const std::size_t previous = previousStop(m_text, found.at);
      std::size_t at = previous;
      found = {previous, found.x - advanceOf(*m_font, m_text, at)};
    }
  }
  remember(found);
  return found.at;
}

void EditMeasure::remember(Mark mark) {
  std::erase_if(m_marks, [&mark](const Mark& known) { return known.at == mark.at; });
  m_marks.insert(m_marks.begin(), mark);
  if (m_marks.size() > kMarks) m_marks.pop_back();
}

EditMeasure::Reach EditMeasure::reach(std::size_t start, std::size_t end, std::u16string_view insert) const {
  const std::u16string_view text = m_text;
  const std::size_t begin = start > 0 && gdi::isHighSurrogate(text[start - 1]) ? start - 1 : start;
  const std::size_t oldEnd = end < text.size() && gdi::isLowSurrogate(text[end]) ? end + 1 : end;
  std::u16string changed(text.substr(begin, start - begin));
  changed += insert;
  changed += text.substr(end, oldEnd - end);
  return {begin, oldEnd, begin + changed.size(), widthOf(changed) - widthOf(text.substr(begin, oldEnd - begin))};
}

}  // namespace device::controls
