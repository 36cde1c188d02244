#include "platform/registry/registry_names.h"

namespace device::registry::detail {
namespace {

char16_t foldChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  // U+00C0..U+00DE are the Latin-1 capitals, except the multiplication sign.
  if (c >= u'\u00C0' && c <= u'\u00DE' && c != u'\u00D7') return static_cast<char16_t>(c + 0x20);
  if (c == u'\u0178') return u'\u00FF';
  return c;
}

}  // namespace

std::u16string foldCase(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = foldChar(c);
  return folded;
}

std::u16string_view textOf(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

std::optional<std::vector<std::u16string_view>> splitKeyPath(std::u16string_view path, std::size_t maxNameChars) {
  std::vector<std::u16string_view> names;
  if (path.empty()) return names;
  while (true) {
    const std::size_t end = path.find(u'\\');
    const std::u16string_view name = path.substr(0, end);
    if (name.empty() || name.size() > maxNameChars) return std::nullopt;
    names.push_back(name);
    if (end == std::u16string_view::npos) return names;
    path.remove_prefix(end + 1);
  }
}

}  // namespace device::registry::detail
