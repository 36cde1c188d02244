#include "viewer/window_pixels.h"

#include <SDL.h>

#include <cstring>

namespace lumivue::client::testing {

std::array<std::uint8_t, 3> windowPixel(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return {0, 0, 0};
  SDL_LockSurface(surface);
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
  const int bytes = surface->format->BytesPerPixel;
  Uint32 value = 0;
  std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * bytes, static_cast<std::size_t>(bytes));
  SDL_UnlockSurface(surface);
  std::array<std::uint8_t, 3> rgb{};
  SDL_GetRGB(value, surface->format, &rgb[0], &rgb[1], &rgb[2]);
  return rgb;
}

}  // namespace lumivue::client::testing
