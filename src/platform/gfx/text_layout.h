// Turns drawText's input into lines: "&" prefixes resolved, line breaks and
// word wrapping applied, and lines too wide for the rectangle cut short with
// an ellipsis. Placing the lines in the rectangle is the canvas' job.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/font/font.h"

namespace device::gdi {

inline constexpr std::u16string_view kEllipsis = u"...";

struct TextLine {
  std::size_t begin = 0;  // the line is [begin, end) of TextLayout::text
  std::size_t end = 0;
  bool ellipsis = false;  // kEllipsis follows the range
  int width = 0;          // in pixels, the ellipsis included
};

struct TextLayout {
  std::u16string text;                  // "&&" already "&", and "&x" already "x"
  std::vector<std::size_t> underlined;  // ascending offsets in `text` of the characters an "&" marked
  std::vector<TextLine> lines;          // at least one
};

// `width` is the rectangle's, for DT_WORDBREAK and DT_END_ELLIPSIS. Without
// DT_SINGLELINE, CR LF, LF and a lone CR end a line. DT_WORDBREAK breaks at
// runs of spaces, dropping them; a word wider than the rectangle keeps its
// own line whole. DT_END_ELLIPSIS applies to every line that is too wide.
TextLayout layoutText(std::u16string_view text, unsigned format, int width, const Font& font);

}  // namespace device::gdi
