// Test helpers for the colour reducers: 24-bit input images, a view of the
// frame data they return, and the nearest-colour search done the plain way.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/default_palette.h"
#include "platform/core/memory.h"
#include "platform/gfx/bitmap_info.h"

struct Rgb {
  std::uint8_t blue;
  std::uint8_t green;
  std::uint8_t red;
};

// Every entry of the first n, in order; a later one wins only when strictly
// nearer, and an exact match ends the search.
inline unsigned ReferenceNearest(Rgb pixel, unsigned n) {
  std::uint32_t best = 0;
  unsigned index = 0;
  for (unsigned k = 0; k < n; ++k) {
    const device::RgbQuad& e = g_DefaultPalette[k];
    const int db = pixel.blue - e.blue;
    const int dg = pixel.green - e.green;
    const int dr = pixel.red - e.red;
    const auto d = static_cast<std::uint32_t>(db * db + dg * dg + dr * dr);
    if (k == 0 || d < best) {
      best = d;
      index = k;
    }
    if (d == 0) break;
  }
  return index;
}

// White when strictly farther from black than from white.
inline unsigned ReferenceBlackOrWhite(Rgb pixel) {
  auto square = [](int v) { return v * v; };
  const int toBlack = square(pixel.blue) + square(pixel.green) + square(pixel.red);
  const int toWhite = square(pixel.blue - 255) + square(pixel.green - 255) + square(pixel.red - 255);
  return toBlack > toWhite ? 1 : 0;
}

// 24-bit rows as a capture holds them: bottom row first, padded to 32-bit
// words. Padding is filled with junk so that a reducer reading it shows.
class Image24 {
 public:
  Image24(unsigned width, unsigned height)
      : m_width(width),
        m_height(height),
        m_stride(static_cast<std::size_t>(device::dibStride(width, 24))),
        m_bytes(m_stride * height, 0xA5) {}

  void Set(unsigned x, unsigned y, Rgb pixel) {
    std::uint8_t* p = m_bytes.data() + y * m_stride + 3 * static_cast<std::size_t>(x);
    p[0] = pixel.blue;
    p[1] = pixel.green;
    p[2] = pixel.red;
  }
  Rgb Get(unsigned x, unsigned y) const {
    const std::uint8_t* p = m_bytes.data() + y * m_stride + 3 * static_cast<std::size_t>(x);
    return {p[0], p[1], p[2]};
  }
  unsigned Width() const { return m_width; }
  unsigned Height() const { return m_height; }
  const std::uint8_t* Data() const { return m_bytes.data(); }

 private:
  unsigned m_width;
  unsigned m_height;
  std::size_t m_stride;
  std::vector<std::uint8_t> m_bytes;
};

using FrameBlock = device::memory::LocalBlock<std::uint8_t>;

// Reads frame data at 1, 4 or 8 bits per pixel.
class FrameView {
 public:
  explicit FrameView(const std::uint8_t* block) : m_block(block) { std::memcpy(&m_header, block, sizeof m_header); }

  const device::BitmapInfoHeader& Header() const { return m_header; }
  int TableEntries() const { return device::colorTableEntries(m_header.biBitCount); }
  const std::uint8_t* Table() const { return m_block + sizeof m_header; }
  std::size_t Stride() const {
    return static_cast<std::size_t>(device::dibStride(m_header.biWidth, m_header.biBitCount));
  }
  const std::uint8_t* Row(unsigned y) const {
    return Table() + 4 * static_cast<std::size_t>(TableEntries()) + y * Stride();
  }

  unsigned IndexAt(unsigned x, unsigned y) const {
    const std::uint8_t* row = Row(y);
    switch (m_header.biBitCount) {
      case 1: return (row[x / 8] >> (7 - x % 8)) & 1U;
      case 4: return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0FU;
      default: return row[x];
    }
  }

 private:
  const std::uint8_t* m_block;
  device::BitmapInfoHeader m_header;
};
