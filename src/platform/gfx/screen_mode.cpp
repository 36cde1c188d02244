#include "platform/gfx/screen_mode.h"

#include <charconv>

namespace device {
namespace {

constexpr int kLargestSide = 8192;

// One decimal field up to the next 'x' (or the end); advances `text` past it.
std::optional<int> takeNumber(std::string_view& text, bool last) {
  const std::size_t end = last ? text.size() : text.find('x');
  if (end == std::string_view::npos || end == 0) return std::nullopt;
  int value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
  if (error != std::errc{} || stop != text.data() + end) return std::nullopt;
  text.remove_prefix(last ? end : end + 1);
  return value;
}

}  // namespace

bool isValidScreenMode(const ScreenMode& mode) {
  const bool depthKnown =
      mode.bitsPerPixel == 8 || mode.bitsPerPixel == 16 || mode.bitsPerPixel == 24 || mode.bitsPerPixel == 32;
  return depthKnown && mode.width >= 1 && mode.width <= kLargestSide && mode.height >= 1 && mode.height <= kLargestSide;
}

std::optional<ScreenMode> parseScreenMode(std::string_view text) {
  // from_chars accepts a leading minus; the sizes never have one.
  if (text.find_first_not_of("0123456789x") != std::string_view::npos) return std::nullopt;
  const auto width = takeNumber(text, false);
  const auto height = width ? takeNumber(text, false) : std::nullopt;
  const auto bits = height ? takeNumber(text, true) : std::nullopt;
  if (!bits) return std::nullopt;
  const ScreenMode mode{*width, *height, *bits};
  if (!isValidScreenMode(mode)) return std::nullopt;
  return mode;
}

}  // namespace device
