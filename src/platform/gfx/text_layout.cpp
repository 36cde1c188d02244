#include "platform/gfx/text_layout.h"

#include <cstdint>

#include "platform/core/utf16_code_points.h"
#include "platform/gfx/draw_text_format.h"

namespace device::gdi {
namespace {

bool isLineBreak(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

void resolvePrefixes(std::u16string_view source, unsigned format, TextLayout& layout) {
  const bool prefixes = (format & DT_NOPREFIX) == 0;
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  for (std::size_t at = 0; at < source.size(); ++at) {
    char16_t unit = source[at];
    bool marked = false;
    if (prefixes && unit == u'&') {
      if (++at == source.size()) break;  // a trailing "&" marks nothing
      unit = source[at];
      marked = unit != u'&';
    }
    if (singleLine && isLineBreak(unit)) continue;
    if (marked) layout.underlined.push_back(layout.text.size());
    layout.text.push_back(unit);
  }
}

int rangeWidth(const TextLayout& layout, std::size_t begin, std::size_t end, const Font& font) {
  return font.textWidth(std::u16string_view(layout.text).substr(begin, end - begin));
}

void addLine(TextLayout& layout, std::size_t begin, std::size_t end, const Font& font) {
  layout.lines.push_back({begin, end, false, rangeWidth(layout, begin, end, font)});
}

// Greedy filling: a word goes to the next line when it would cross the width
// and the line already holds a word.
void wrapLine(TextLayout& layout, std::size_t begin, std::size_t end, int width, const Font& font) {
  const std::u16string_view text = layout.text;
  std::size_t lineStart = begin;
  std::size_t breakAt = begin;  // end of the last word of the line, before its spaces
  std::size_t nextStart = begin;
  std::int64_t lineWidth = 0;
  for (std::size_t at = begin; at < end;) {
    const std::size_t tokenStart = at;
    const bool spaces = text[at] == u' ';
    while (at < end && (text[at] == u' ') == spaces) nextCodePoint(text, at);
    const int tokenWidth = rangeWidth(layout, tokenStart, at, font);
    if (spaces) {
      breakAt = tokenStart;
      nextStart = at;
    } else if (lineWidth + tokenWidth > width && breakAt > lineStart) {
      addLine(layout, lineStart, breakAt, font);
      lineStart = nextStart;
      breakAt = lineStart;
      lineWidth = 0;
    }
    lineWidth += tokenWidth;
  }
  addLine(layout, lineStart, end, font);
}

void cutWithEllipsis(TextLayout& layout, TextLine& line, int width, const Font& font) {
  const std::u16string_view text = layout.text;
  const int room = width - font.textWidth(kEllipsis);
  int kept = 0;
  std::size_t cut = line.begin;
  for (std::size_t at = line.begin; at < line.end;) {
    const int advance = font.glyph(nextCodePoint(text, at)).advance;
    if (kept + advance > room) break;
    kept += advance;
    cut = at;
  }
  line.end = cut;
  line.ellipsis = true;
  line.width = kept + font.textWidth(kEllipsis);
}

}  // namespace

TextLayout layoutText(std::u16string_view text, unsigned format, int width, const Font& font) {
  TextLayout layout;
  resolvePrefixes(text, format, layout);
  const std::u16string_view resolved = layout.text;
  const bool wrap = (format & (DT_WORDBREAK | DT_SINGLELINE)) == DT_WORDBREAK;
  std::size_t lineStart = 0;
  for (std::size_t at = 0;; ++at) {
    if (at < resolved.size() && !isLineBreak(resolved[at])) continue;
    if (wrap) {
      wrapLine(layout, lineStart, at, width, font);
    } else {
      addLine(layout, lineStart, at, font);
    }
    if (at == resolved.size()) break;
    if (resolved[at] == u'\r' && at + 1 < resolved.size() && resolved[at + 1] == u'\n') ++at;
    lineStart = at + 1;
  }
  if ((format & DT_END_ELLIPSIS) != 0) {
    for (TextLine& line : layout.lines) {
      if (line.width > width) cutWithEllipsis(layout, line, width, font);
    }
  }
  return layout;
}

}  // namespace device::gdi
