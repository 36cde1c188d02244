// Puts the synthetic desktop of screen_like.h on the device's screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/screen.h"
#include "screen_like.h"

namespace bench {

// Switches the screen to width x height at `bits` per pixel and paints it.
inline void PaintScreenLike(int width, int height, int bits) {
  device::initScreen({width, height, bits});
  const std::vector<std::uint32_t> colors = ScreenLikeColors(width, height);
  std::vector<device::Rgb> pixels(colors.size());
  for (std::size_t i = 0; i < colors.size(); ++i) {
    pixels[i] = {static_cast<std::uint8_t>(colors[i] >> 16), static_cast<std::uint8_t>(colors[i] >> 8),
                 static_cast<std::uint8_t>(colors[i])};
  }
  device::screen().writePixels(0, 0, width, height, pixels.data());
}

}  // namespace bench
