#include "res/app_icon.h"

#include <array>
#include <cstdlib>

#include "res/resource_ids.h"

namespace {

constexpr int kSize = 32;

constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kBezel = 0xFF404040;
constexpr std::uint32_t kScreen = 0xFF2060C0;
constexpr std::uint32_t kStand = 0xFF808080;
constexpr std::uint32_t kArrow = 0xFF30C030;
constexpr std::uint32_t kArrowEdge = 0xFF106010;

using Pixels = std::array<std::uint32_t, kSize * kSize>;

void fill(Pixels& pixels, int left, int top, int right, int bottom, std::uint32_t color) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) pixels[static_cast<std::size_t>(y * kSize + x)] = color;
  }
}

// An arrow pointing right, its tip at (tipX, centreY): a shaft and a head
// that narrows by one row per column, with a dark outline.
void arrow(Pixels& pixels, int tailX, int headX, int tipX, int centreY) {
  constexpr int kShaft = 2, kHead = 6;
  auto inside = [&](int x, int y) {
    const int dy = std::abs(y - centreY);
    if (x >= tailX && x < headX) return dy <= kShaft;
    return x >= headX && x <= tipX && dy <= kHead - (x - headX) * kHead / (tipX - headX);
  };
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (!inside(x, y)) continue;
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      pixels[static_cast<std::size_t>(y * kSize + x)] = edge ? kArrowEdge : kArrow;
    }
  }
}

Pixels draw() {
  Pixels pixels;
  pixels.fill(kClear);
  fill(pixels, 1, 4, 25, 22, kBezel);   // the monitor's case
  fill(pixels, 3, 6, 23, 20, kScreen);  // its screen
  fill(pixels, 11, 22, 15, 25, kStand);
  fill(pixels, 6, 25, 20, 27, kStand);
  arrow(pixels, 12, 22, 31, 13);  // leaves the screen to the right
  return pixels;
}

}  // namespace

IconImage ProgramIcon(unsigned id) {
  if (id != IDI_APP_ICON) return {};
  static const Pixels pixels = draw();
  return {kSize, kSize, pixels};
}
