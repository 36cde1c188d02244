#include "viewer/protocol/absolute_position.h"

#include <algorithm>

namespace lumivue::client {

std::uint16_t absoluteAxis(int pixel, int screenLength) {
  if (screenLength <= 0) return 0;
  const std::int64_t clamped = std::clamp(pixel, 0, screenLength - 1);
  // (pixel + 1/2) * 65536 / length, kept in integers.
  const std::int64_t middle = (2 * clamped + 1) * 32768 / screenLength;
  return static_cast<std::uint16_t>(std::min<std::int64_t>(middle, 65535));
}

}  // namespace lumivue::client
