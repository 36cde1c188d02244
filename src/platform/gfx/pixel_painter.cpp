#include "platform/gfx/pixel_painter.h"

#include <cstring>

#include "platform/gfx/index_map_cache.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/pixel_rows.h"

namespace device::gdi {
namespace {

template <std::size_t Bytes>
void repeat(std::uint8_t* at, int count, const std::array<std::uint8_t, 4>& pixel) {
  for (int i = 0; i < count; ++i, at += Bytes) std::memcpy(at, pixel.data(), Bytes);
}

std::uint32_t mix(std::uint32_t top, std::uint32_t bottom, unsigned alpha) {
  std::uint32_t mixed = 0;
  for (unsigned shift = 0; shift < 24; shift += 8) {
    const std::uint32_t over = (top >> shift) & 0xFF;
    const std::uint32_t under = (bottom >> shift) & 0xFF;
    mixed |= ((over * alpha + under * (255 - alpha) + 127) / 255) << shift;
  }
  return mixed;
}

}  // namespace

PixelPainter::PixelPainter(const PixelView& view) : m_view(view) {}

void PixelPainter::prepareSolid(std::uint32_t rgb) {
  if (m_solidRgb == rgb) return;
  m_solidRgb = rgb;
  if (m_view.indexed()) {
    m_solid[0] = nearestColorIndex(m_view.colors, m_view.colorCount, rgb);
  } else {
    encodeRow(m_view, m_solid.data(), 0, 1, &rgb, nullptr);
  }
}

NearestColorCache& PixelPainter::nearest() {
  if (!m_nearest) m_nearest.emplace(m_view.colors, m_view.colorCount);
  return *m_nearest;
}

void PixelPainter::fill(int x0, int x1, int y, std::uint32_t rgb) {
  if (x0 >= x1) return;
  prepareSolid(rgb);
  std::uint8_t* row = m_view.row(y);
  const int count = x1 - x0;
  switch (m_view.bitCount) {
    case 8: std::memset(row + x0, m_solid[0], static_cast<std::size_t>(count)); return;
    case 16: repeat<2>(row + 2 * x0, count, m_solid); return;
    case 24: repeat<3>(row + 3 * x0, count, m_solid); return;
    case 32: repeat<4>(row + 4 * x0, count, m_solid); return;
    default:
      for (int x = x0; x < x1; ++x) putIndex(row, x, m_view.bitCount, m_solid[0]);
  }
}

void PixelPainter::blend(int x, int y, std::uint32_t rgb, unsigned alpha) {
  if (alpha == 0) return;
  if (alpha >= 255) {
    fill(x, x + 1, y, rgb);
    return;
  }
  std::uint8_t* row = m_view.row(y);
  std::uint32_t under = 0;
  decodeRow(m_view, row, x, 1, &under);
  const std::uint32_t mixed = mix(rgb, under, alpha);
  encodeRow(m_view, row, x, 1, &mixed, m_view.indexed() ? &nearest() : nullptr);
}

void PixelPainter::invert(int x0, int x1, int y) {
  std::uint8_t* row = m_view.row(y);
  switch (m_view.bitCount) {
    case 16: {
      const auto bits = static_cast<std::uint16_t>(m_view.green6 ? 0xFFFF : 0x7FFF);  // 5-5-5 leaves its top bit
      for (int x = x0; x < x1; ++x) store16(row + 2 * x, static_cast<std::uint16_t>(load16(row + 2 * x) ^ bits));
      return;
    }
    case 24:
    case 32: {
      const int bytes = m_view.bitCount / 8;
      for (int x = x0; x < x1; ++x) {
        std::uint8_t* at = row + bytes * x;
        for (int i = 0; i < 3; ++i) at[i] = static_cast<std::uint8_t>(~at[i]);  // the fourth byte is not colour
      }
      return;
    }
    default: {
      const unsigned mask = (1u << m_view.bitCount) - 1;
      for (int x = x0; x < x1; ++x) putIndex(row, x, m_view.bitCount, indexAt(row, x, m_view.bitCount) ^ mask);
    }
  }
}

}  // namespace device::gdi
