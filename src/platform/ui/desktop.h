// The device's desktop wallpaper, painted onto the screen at start.
#pragma once

#include <string>

namespace device {

// Paints the built-in wallpaper: gradients, colour bars, a hue sweep, a grey
// ramp, flat window areas with rows of small glyph-like shapes, and a task
// bar with a fine checker pattern. The same screen size always gives the same
// pixels.
void paintDesktop();

// Paints the PNG image at `path`, scaled to cover the whole screen and
// centred, cropping what overhangs. False, with the screen unchanged, when the
// file cannot be read or is not a PNG image; `why` then says which in a few
// words ("not a PNG image", "truncated or damaged: ...", "too large: ...").
bool loadWallpaperPng(const std::string& path, std::string* why = nullptr);

}  // namespace device
