#include "platform/gfx/pixel_rows.h"

#include <cstring>

#include "platform/gfx/pixel_format.h"

namespace device::gdi {

void decodeRow(const PixelView& format, const std::uint8_t* row, int x, int count, std::uint32_t* rgb) {
  switch (format.bitCount) {
    case 16:
      for (int i = 0; i < count; ++i) {
        const std::uint16_t word = load16(row + 2 * (x + i));
        rgb[i] = format.green6 ? rgbFrom565(word) : rgbFrom555(word);
      }
      return;
    case 24:
      for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = row + 3 * (x + i);
        rgb[i] = packRgb(p[2], p[1], p[0]);
      }
      return;
    case 32:
      for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = row + 4 * (x + i);
        rgb[i] = packRgb(p[2], p[1], p[0]);
      }
      return;
    default:
      for (int i = 0; i < count; ++i) {
        const unsigned index = indexAt(row, x + i, format.bitCount);
        rgb[i] = index < format.colorCount ? packRgb(format.colors[index]) : 0;
      }
  }
}

void encodeRow(const PixelView& format, std::uint8_t* row, int x, int count, const std::uint32_t* rgb,
               NearestColorCache* nearest) {
  switch (format.bitCount) {
    case 16:
      for (int i = 0; i < count; ++i) {
        store16(row + 2 * (x + i), format.green6 ? rgbTo565(rgb[i]) : rgbTo555(rgb[i]));
      }
      return;
    case 24:
      for (int i = 0; i < count; ++i) {
        std::uint8_t* p = row + 3 * (x + i);
        p[0] = static_cast<std::uint8_t>(rgb[i]);
        p[1] = static_cast<std::uint8_t>(rgb[i] >> 8);
        p[2] = static_cast<std::uint8_t>(rgb[i] >> 16);
      }
      return;
    case 32:
      for (int i = 0; i < count; ++i) {
        const std::uint32_t bgr0 = rgb[i] & 0x00FFFFFF;  // little-endian: blue, green, red, 0
        std::memcpy(row + 4 * (x + i), &bgr0, sizeof bgr0);
      }
      return;
    default:
      for (int i = 0; i < count; ++i) putIndex(row, x + i, format.bitCount, nearest->find(rgb[i]));
  }
}

}  // namespace device::gdi
