#include "platform/gfx/dib_section.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/memory.h"
#include "platform/gfx/device_context.h"

namespace device::gdi {
namespace {

bool supportedBitCount(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

}  // namespace

std::unique_ptr<DibSection> DibSection::create(const BitmapInfoHeader& header, const RgbQuad* colors, unsigned usage) {
  const int bitCount = header.biBitCount;
  if (usage != DIB_RGB_COLORS || header.biSize != sizeof(BitmapInfoHeader) || header.biPlanes != 1 ||
      header.biCompression != BI_RGB || !supportedBitCount(bitCount)) {
    return nullptr;
  }
  const std::int64_t rows = header.biHeight < 0 ? -std::int64_t{header.biHeight} : std::int64_t{header.biHeight};
  if (header.biWidth <= 0 || rows == 0) return nullptr;
  const std::int64_t stride = dibStride(header.biWidth, bitCount);
  if (stride > kLargestImage / rows) return nullptr;

  const unsigned tableSize = static_cast<unsigned>(colorTableEntries(bitCount));
  const unsigned used = header.biClrUsed != 0 && header.biClrUsed < tableSize ? header.biClrUsed : tableSize;
  if (used != 0 && colors == nullptr) return nullptr;

  std::unique_ptr<DibSection> section(new (std::nothrow) DibSection);
  if (!section) return nullptr;
  const auto bytes = static_cast<std::size_t>(stride * rows);
  section->m_pixels = static_cast<std::uint8_t*>(memory::heapAlloc(bytes));
  if (section->m_pixels == nullptr) return nullptr;
  std::memset(section->m_pixels, 0, bytes);
  section->m_width = header.biWidth;
  section->m_height = static_cast<int>(rows);
  section->m_bitCount = bitCount;
  section->m_bottomUp = header.biHeight > 0;
  section->m_stride = static_cast<std::size_t>(stride);
  section->m_colorCount = used;
  if (used != 0) std::copy_n(colors, used, section->m_colors.begin());
  return section;
}

DibSection::~DibSection() {
  if (m_selectedInto != nullptr) m_selectedInto->forget(*this);
  memory::heapFree(m_pixels);
}

PixelView DibSection::lockPixels(Access) {
  // Sections belong to the thread that made them: nothing to lock.
  PixelView view;
  const auto pitch = static_cast<std::ptrdiff_t>(m_stride);
  view.topRow = m_bottomUp ? m_pixels + static_cast<std::ptrdiff_t>(m_height - 1) * pitch : m_pixels;
  view.pitch = m_bottomUp ? -pitch : pitch;
  view.width = m_width;
  view.height = m_height;
  view.bitCount = m_bitCount;
  view.green6 = false;
  view.colors = m_colors.data();
  view.colorCount = m_colorCount;
  return view;
}

void DibSection::unlockPixels(Access) {}

}  // namespace device::gdi
