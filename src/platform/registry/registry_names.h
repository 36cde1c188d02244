// Key paths and names of the registry: splitting a path into key names, and
// the case folding under which names compare equal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace device::registry::detail {

// Folds ASCII and Latin-1 capitals (and the capital of the Latin-1 small
// y with diaeresis) to small letters; all other characters stay as they are.
std::u16string foldCase(std::u16string_view name);

// The terminated text at `text`; a null pointer is the empty text.
std::u16string_view textOf(const char16_t* text);

// The key names of a backslash-separated path; an empty path gives none (the
// key itself). Nothing when a name is empty (a leading, trailing or doubled
// backslash) or longer than `maxNameChars`.
std::optional<std::vector<std::u16string_view>> splitKeyPath(std::u16string_view path, std::size_t maxNameChars);

}  // namespace device::registry::detail
