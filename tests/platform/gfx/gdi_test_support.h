// Shorthand for building DIB sections and contexts in the graphics tests.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/gdi.h"

namespace device::gdi::testing {

inline BitmapInfoHeader dibHeader(int width, int height, int bitCount) {
  BitmapInfoHeader header;
  header.biWidth = width;
  header.biHeight = height;
  header.biBitCount = static_cast<std::uint16_t>(bitCount);
  return header;
}

// A section with `colours` as its table (indexed depths only).
inline std::unique_ptr<DibSection> makeSection(int width, int height, int bitCount,
                                               const std::vector<RgbQuad>& colors = {}) {
  BitmapInfoHeader header = dibHeader(width, height, bitCount);
  std::vector<RgbQuad> table = colors;
  table.resize(static_cast<std::size_t>(colorTableEntries(bitCount)));
  return DibSection::create(header, table.empty() ? nullptr : table.data());
}

// The pixel row that shows `y` lines from the top.
inline const std::uint8_t* rowFromTop(const DibSection& section, int y) {
  const int stored = section.bottomUp() ? section.height() - 1 - y : y;
  return section.pixels() + static_cast<std::size_t>(stored) * section.stride();
}

// Copies the whole screen into `section` at (0, 0).
inline bool copyScreenInto(DibSection& section) {
  ScreenDC screenDc;
  auto memoryDc = MemoryDC::createCompatible(screenDc);
  if (!memoryDc) return false;
  ScopedSelection selection(*memoryDc, section);
  return selection.selected() && bitBlt(*memoryDc, 0, 0, section.width(), section.height(), screenDc, 0, 0, SRCCOPY);
}

}  // namespace device::gdi::testing
