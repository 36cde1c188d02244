// Reading back what a window shows: the colour of one pixel of its surface.
#pragma once

#include <SDL_video.h>

#include <array>
#include <cstdint>

namespace lumivue::client::testing {

// Red, green, blue of the window's surface at (x, y); black outside it.
std::array<std::uint8_t, 3> windowPixel(SDL_Window* window, int x, int y);

}  // namespace lumivue::client::testing
