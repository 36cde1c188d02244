// Writes colours into a locked surface in its own format: 5-5-5 or 5-6-5
// words, blue-green-red bytes, or the nearest entry of the colour table.
// Callers clip first; every place passed in must lie on the surface.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/gfx/nearest_color_cache.h"
#include "platform/gfx/surface.h"

namespace device::gdi {

class PixelPainter {
 public:
  explicit PixelPainter(const PixelView& view);

  // Colours are 0x00RRGGBB. `fill` covers [x0, x1) of row y.
  void fill(int x0, int x1, int y, std::uint32_t rgb);
  // Mixes `rgb` over the pixel with `alpha` (0 keeps the pixel, 255 replaces it).
  void blend(int x, int y, std::uint32_t rgb, unsigned alpha);
  // Inverts the stored colour bits of [x0, x1) of row y, as the display does:
  // doing it twice gives the pixels back. On an indexed surface the index is
  // inverted, so the colour table decides what shows.
  void invert(int x0, int x1, int y);

 private:
  void prepareSolid(std::uint32_t rgb);
  NearestColorCache& nearest();

  PixelView m_view;
  std::optional<std::uint32_t> m_solidRgb;     // the colour m_solid holds
  std::array<std::uint8_t, 4> m_solid{};       // the stored bytes, or the index in m_solid[0]
  std::optional<NearestColorCache> m_nearest;  // built on the first blend into an indexed surface
};

}  // namespace device::gdi
