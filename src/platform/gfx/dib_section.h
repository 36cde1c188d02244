// DIB sections: device-independent bitmaps whose pixel memory the program
// reads and writes directly, laid out exactly as in packed bitmap data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx/bitmap_info.h"
#include "platform/gfx/gdi_base.h"
#include "platform/gfx/surface.h"

namespace device::gdi {

class MemoryDC;

class DibSection final : public GdiObject, public Surface {
 public:
  // The largest pixel memory a section may have.
  static constexpr std::int64_t kLargestImage = 0x7FFFFFFF;

  // `colours` holds the colour table of a 1-, 4- or 8-bit header (biClrUsed
  // entries, or the full table when that is 0) and may be null otherwise.
  // Null for anything the display cannot hold: a bit count other than 1, 4, 8,
  // 16, 24 or 32, compression, an empty or oversized image, usage other than
  // DIB_RGB_COLORS, or no memory. The pixels start out 0.
  static std::unique_ptr<DibSection> create(const BitmapInfoHeader& header, const RgbQuad* colors,
                                            unsigned usage = DIB_RGB_COLORS);
  ~DibSection() override;  // also leaves the context it is selected into

  std::uint8_t* pixels() { return m_pixels; }
  const std::uint8_t* pixels() const { return m_pixels; }
  int width() const { return m_width; }
  int height() const { return m_height; }  // in rows, whichever way they are stored
  int bitCount() const { return m_bitCount; }
  bool bottomUp() const { return m_bottomUp; }
  std::size_t stride() const { return m_stride; }
  std::size_t imageSize() const { return m_stride * static_cast<std::size_t>(m_height); }
  const RgbQuad* colorTable() const { return m_colors.data(); }
  unsigned colorCount() const { return m_colorCount; }

  PixelView lockPixels(Access access) override;
  void unlockPixels(Access access) override;

 private:
  friend class MemoryDC;
  DibSection() = default;

  std::uint8_t* m_pixels = nullptr;  // from the device heap
  int m_width = 0;
  int m_height = 0;
  int m_bitCount = 0;
  bool m_bottomUp = true;
  std::size_t m_stride = 0;
  std::array<RgbQuad, 256> m_colors{};
  unsigned m_colorCount = 0;
  MemoryDC* m_selectedInto = nullptr;
};

}  // namespace device::gdi
