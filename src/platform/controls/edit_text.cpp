#include "platform/controls/edit_text.h"

#include "platform/core/utf16_code_points.h"

namespace device::controls {

using gdi::isHighSurrogate;
using gdi::isLowSurrogate;

bool isStop(std::u16string_view text, std::size_t at) {
  return at == 0 || at >= text.size() || !isHighSurrogate(text[at - 1]) || !isLowSurrogate(text[at]);
}

std::size_t previousStop(std::u16string_view text, std::size_t at) {
  if (at == 0) return 0;
  if (at > text.size()) return text.size();
  --at;
  if (at > 0 && isLowSurrogate(text[at]) && isHighSurrogate(text[at - 1])) --at;
  return at;
}

std::size_t nextStop(std::u16string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  std::size_t next = at;
  gdi::nextCodePoint(text, next);
  return next;
}

std::vector<std::u16string_view> splitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::u16string_view firstLine(std::u16string_view text) {
  const std::size_t end = text.find_first_of(u"\r\n");
  return end == std::u16string_view::npos ? text : text.substr(0, end);
}

}  // namespace device::controls
