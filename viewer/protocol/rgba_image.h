// A decoded picture: top-down rows of 4-byte red, green, blue, alpha pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumivue::client {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, row 0 at the top

  const std::uint8_t* at(int x, int y) const {
    return pixels.data() +
           (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  }
};

}  // namespace lumivue::client
