// The emulated display's mode: its size and depth, as chosen at start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace device {

struct ScreenMode {
  int width = 240;
  int height = 320;
  int bitsPerPixel = 16;
};

// "WxHxBPP", e.g. "240x320x16": sizes 1..8192, bits per pixel 8, 16, 24 or 32.
// When the text is no such mode and `why` is given, it says what is wrong.
std::optional<ScreenMode> parseScreenMode(std::string_view text, std::string* why = nullptr);
bool isValidScreenMode(const ScreenMode& mode);

}  // namespace device
