// A PNG image as the device's desktop wallpaper, instead of the built-in one.
#pragma once

#include <string>

namespace device {

// Paints the PNG image at `path`, scaled to cover the whole screen and
// centred, cropping what overhangs. False, with the screen unchanged, when the
// file cannot be read or is not a PNG image; `why` then says which in a few
// words ("not a PNG image", "truncated or damaged: ...", "too large: ...").
bool loadWallpaperPng(const std::string& path, std::string* why = nullptr);

}  // namespace device
