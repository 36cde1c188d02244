#include "platform/gfx/screen_mode.h"

#include <charconv>
#include <utility>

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

bool knownDepth(int bitsPerPixel) {
  return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

bool sideFits(int length) { return length >= 1 && length <= kLargestSide; }

}  // namespace

bool isValidScreenMode(const ScreenMode& mode) {
  return knownDepth(mode.bitsPerPixel) && sideFits(mode.width) && sideFits(mode.height);
}

std::optional<ScreenMode> parseScreenMode(std::string_view text, std::string* why) {
  auto refuse = [why](std::string reason) -> std::optional<ScreenMode> {
    if (why != nullptr) *why = std::move(reason);
    return std::nullopt;
  };
  // from_chars accepts a leading minus; the sizes never have one.
  const bool digitsAndX = text.find_first_not_of("0123456789x") == std::string_view::npos;
  const auto width = digitsAndX ? takeNumber(text, false) : std::nullopt;
  const auto height = width ? takeNumber(text, false) : std::nullopt;
  const auto bits = height ? takeNumber(text, true) : std::nullopt;
  if (!bits) return refuse("expected WxHxBPP, e.g. 240x320x16");
  const ScreenMode mode{*width, *height, *bits};
  if (!sideFits(mode.width) || !sideFits(mode.height)) {
    return refuse("each side 1 to " + std::to_string(kLargestSide) + " pixels; the largest screen is " +
                  std::to_string(kLargestSide) + "x" + std::to_string(kLargestSide));
  }
  if (!knownDepth(mode.bitsPerPixel)) return refuse("bits per pixel 8, 16, 24 or 32");
  return mode;
}

}  // namespace device
