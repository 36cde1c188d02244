#include "platform/xdisplay/x_pixel_layout.h"

#include <bit>
#include <cstring>

namespace device {
namespace {

constexpr XPixelLayout kServed32{};
constexpr XPixelLayout kServed16{16, 16, 0xF800, 0x07E0, 0x001F, false};

bool contiguous(std::uint32_t mask) {
  if (mask == 0) return false;
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

bool sameMasks(const XPixelLayout& a, const XPixelLayout& b) {
  return a.bitsPerPixel == b.bitsPerPixel && a.redMask == b.redMask && a.greenMask == b.greenMask &&
         a.blueMask == b.blueMask && a.mostSignificantByteFirst == b.mostSignificantByteFirst;
}

// One component taken out of a pixel and widened or narrowed to 8 bits; a
// narrow component repeats its top bits, so full scale stays full scale.
class Component {
 public:
  explicit Component(std::uint32_t mask)
      : m_mask(mask), m_shift(std::countr_zero(mask)), m_width(std::popcount(mask)) {}

  std::uint32_t eightBits(std::uint32_t pixel) const {
    std::uint32_t value = (pixel & m_mask) >> m_shift;
    if (m_width >= 8) return value >> (m_width - 8);
    std::uint32_t widened = 0;
    for (int filled = 0; filled < 8; filled += m_width) widened = (widened << m_width) | value;
    const int filledBits = (8 + m_width - 1) / m_width * m_width;
    return widened >> (filledBits - 8);
  }

 private:
  std::uint32_t m_mask;
  int m_shift;
  int m_width;
};

std::uint32_t readPixel(const std::uint8_t* at, int bytes, bool mostSignificantFirst) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    const int index = mostSignificantFirst ? i : bytes - 1 - i;
    value = (value << 8) | at[index];
  }
  return value;
}

}  // namespace

std::string unservableReason(const XPixelLayout& layout) {
  if (layout.bitsPerPixel != 16 && layout.bitsPerPixel != 32) {
    return std::to_string(layout.bitsPerPixel) + " bits per pixel (16 and 32 can be served)";
  }
  if (layout.scanlinePad <= 0 || layout.scanlinePad % 8 != 0) {
    return "rows padded to " + std::to_string(layout.scanlinePad) + " bits";
  }
  if (!contiguous(layout.redMask) || !contiguous(layout.greenMask) || !contiguous(layout.blueMask)) {
    return "a visual that is not true colour";
  }
  return {};
}

std::size_t imageStride(const XPixelLayout& layout, int width) {
  const auto bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(layout.bitsPerPixel);
  const auto pad = static_cast<std::size_t>(layout.scanlinePad);
  return (bits + pad - 1) / pad * pad / 8;
}

bool servedAsIs(const XPixelLayout& layout, int width) {
  const bool servedFormat = sameMasks(layout, kServed32) || sameMasks(layout, kServed16);
  return servedFormat && imageStride(layout, width) == static_cast<std::size_t>(width) * (layout.bitsPerPixel / 8);
}

void convertRow(const XPixelLayout& layout, const std::uint8_t* from, std::uint8_t* to, int count) {
  const auto pixels = static_cast<std::size_t>(count);
  if (sameMasks(layout, kServed16)) {
    std::memcpy(to, from, pixels * 2);
    return;
  }
  if (sameMasks(layout, kServed32)) {
    // The byte above red is padding the display may leave set.
    for (std::size_t i = 0; i < pixels; ++i, from += 4, to += 4) {
      std::uint32_t word = 0;
      std::memcpy(&word, from, 4);
      word &= 0x00FFFFFFu;
      std::memcpy(to, &word, 4);
    }
    return;
  }
  const Component red(layout.redMask);
  const Component green(layout.greenMask);
  const Component blue(layout.blueMask);
  const int bytes = layout.bitsPerPixel / 8;
  for (std::size_t i = 0; i < pixels; ++i, from += bytes) {
    const std::uint32_t pixel = readPixel(from, bytes, layout.mostSignificantByteFirst);
    const std::uint32_t r = red.eightBits(pixel);
    const std::uint32_t g = green.eightBits(pixel);
    const std::uint32_t b = blue.eightBits(pixel);
    if (bytes == 4) {
      to[0] = static_cast<std::uint8_t>(b);
      to[1] = static_cast<std::uint8_t>(g);
      to[2] = static_cast<std::uint8_t>(r);
      to[3] = 0;
      to += 4;
    } else {
      const auto word = static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
      std::memcpy(to, &word, 2);
      to += 2;
    }
  }
}

}  // namespace device
