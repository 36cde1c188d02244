#include "viewer/window/view_geometry.h"

#include <algorithm>
#include <cstdint>

namespace lumivue::viewer {

namespace {

int centred(int length, int room) { return (room - length) / 2; }

// Rounded down also below zero, so that a position left of the view is left
// of the screen.
int scaled(int value, int numerator, int denominator) {
  if (denominator <= 0) return 0;
  const std::int64_t product = std::int64_t{value} * numerator;
  std::int64_t quotient = product / denominator;
  if (product % denominator != 0 && product < 0) --quotient;
  return static_cast<int>(quotient);
}

}  // namespace

ViewArea fitArea(Extent window, Extent screen) {
  if (window.width <= 0 || window.height <= 0 || screen.width <= 0 || screen.height <= 0) return {};
  // Wider than the window's aspect: the width decides.
  ViewArea area;
  if (std::int64_t{screen.width} * window.height >= std::int64_t{window.width} * screen.height) {
    area.width = window.width;
    area.height = std::max(1, scaled(screen.height, window.width, screen.width));
  } else {
    area.height = window.height;
    area.width = std::max(1, scaled(screen.width, window.height, screen.height));
  }
  area.x = centred(area.width, window.width);
  area.y = centred(area.height, window.height);
  return area;
}

Offset scrollLimit(Extent window, Extent screen) {
  return {std::max(0, screen.width - window.width), std::max(0, screen.height - window.height)};
}

Offset clampScroll(Offset scroll, Extent window, Extent screen) {
  const Offset limit = scrollLimit(window, screen);
  return {std::clamp(scroll.x, 0, limit.x), std::clamp(scroll.y, 0, limit.y)};
}

ViewArea actualArea(Extent window, Extent screen, Offset scroll) {
  const Offset at = clampScroll(scroll, window, screen);
  const int x = screen.width > window.width ? -at.x : centred(screen.width, window.width);
  const int y = screen.height > window.height ? -at.y : centred(screen.height, window.height);
  return {x, y, screen.width, screen.height};
}

Extent openingSize(Extent screen, int scale, Extent usable) {
  const Extent wanted{screen.width * scale, screen.height * scale};
  if (usable.width <= 0 || usable.height <= 0) return wanted;
  if (wanted.width <= usable.width && wanted.height <= usable.height) return wanted;
  const ViewArea fitted = fitArea(usable, wanted);
  return {fitted.width, fitted.height};
}

Offset devicePixelAt(const PointerMapping& mapping, int windowX, int windowY) {
  return {scaled(windowX - mapping.viewX, mapping.screenWidth, mapping.viewWidth),
          scaled(windowY - mapping.viewY, mapping.screenHeight, mapping.viewHeight)};
}

}  // namespace lumivue::viewer
