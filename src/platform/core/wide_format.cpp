#include "platform/core/wide_format.h"

#include <string>

namespace device {

int formatWide(char16_t* buffer, int capacity, const char16_t* format, std::initializer_list<std::int64_t> numbers) {
  if (buffer == nullptr || capacity <= 0) return 0;
  std::u16string out;
  auto next = numbers.begin();
  for (const char16_t* p = format; *p != u'\0'; ++p) {
    if (p[0] == u'%' && p[1] == u'd') {
      const std::int64_t value = next != numbers.end() ? *next++ : 0;
      for (char c : std::to_string(value)) out.push_back(static_cast<char16_t>(c));
      ++p;
    } else if (p[0] == u'%' && p[1] == u'%') {
      out.push_back(u'%');
      ++p;
    } else {
      out.push_back(*p);
    }
  }
  const int n = static_cast<int>(
      out.size() < static_cast<std::size_t>(capacity) ? out.size() : static_cast<std::size_t>(capacity - 1));
  out.copy(buffer, static_cast<std::size_t>(n));
  buffer[n] = u'\0';
  return n;
}

}  // namespace device
