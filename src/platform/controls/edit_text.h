// Text steps the edit control works with: caret stops between whole
// characters (a surrogate pair is one), and lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace device::controls {

// Whether the caret may stand at `at`: anywhere but between a pair's halves.
bool isStop(std::u16string_view text, std::size_t at);

// The caret stop before `at` (0 stays 0) and after it (the end stays).
std::size_t previousStop(std::u16string_view text, std::size_t at);
std::size_t nextStop(std::u16string_view text, std::size_t at);

// Lines broken at CR LF, CR or LF; text ending in a break ends in an empty line.
std::vector<std::u16string_view> splitLines(std::u16string_view text);
// What a single line takes of pasted text: everything before its first break.
std::u16string_view firstLine(std::u16string_view text);

}  // namespace device::controls
