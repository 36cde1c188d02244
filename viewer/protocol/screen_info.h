// The device screen as the "A" command reports it.
#pragma once

#include <cstdint>

namespace lumivue::client {

struct ScreenInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitsPerPixel = 0;
};

}  // namespace lumivue::client
