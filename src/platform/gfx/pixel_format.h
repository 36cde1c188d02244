// Single-pixel conversions between 0x00RRGGBB colours and the packed formats
// that screens and bitmaps store.
#pragma once

#include <cstdint>
#include <cstring>

namespace device::gdi {

// Narrow components keep their top bits; widening repeats them into the low
// bits so that full intensity stays 255 and black stays 0.
constexpr std::uint32_t widen5(std::uint32_t value) { return (value << 3) | (value >> 2); }
constexpr std::uint32_t widen6(std::uint32_t value) { return (value << 2) | (value >> 4); }

constexpr std::uint32_t rgbFrom565(std::uint32_t word) {
  return (widen5((word >> 11) & 0x1F) << 16) | (widen6((word >> 5) & 0x3F) << 8) | widen5(word & 0x1F);
}
constexpr std::uint32_t rgbFrom555(std::uint32_t word) {
  return (widen5((word >> 10) & 0x1F) << 16) | (widen5((word >> 5) & 0x1F) << 8) | widen5(word & 0x1F);
}
constexpr std::uint16_t rgbTo565(std::uint32_t rgb) {
  return static_cast<std::uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}
constexpr std::uint16_t rgbTo555(std::uint32_t rgb) {
  return static_cast<std::uint16_t>(((rgb >> 9) & 0x7C00) | ((rgb >> 6) & 0x03E0) | ((rgb >> 3) & 0x001F));
}

inline std::uint16_t load16(const std::uint8_t* at) {
  std::uint16_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
inline void store16(std::uint8_t* at, std::uint16_t word) { std::memcpy(at, &word, sizeof word); }

// Indexed pixels: the leftmost pixel sits in the most significant bits of its byte.
inline unsigned indexAt(const std::uint8_t* row, int x, int bitCount) {
  const auto ux = static_cast<unsigned>(x);
  switch (bitCount) {
    case 1: return (row[ux >> 3] >> (7 - (ux & 7))) & 1u;
    case 4: return (row[ux >> 1] >> ((ux & 1) ? 0 : 4)) & 0xFu;
    default: return row[ux];
  }
}

inline void putIndex(std::uint8_t* row, int x, int bitCount, unsigned index) {
  const auto ux = static_cast<unsigned>(x);
  switch (bitCount) {
    case 1: {
      const unsigned shift = 7 - (ux & 7);
      row[ux >> 3] = static_cast<std::uint8_t>((row[ux >> 3] & ~(1u << shift)) | ((index & 1u) << shift));
      break;
    }
    case 4: {
      const unsigned shift = (ux & 1) ? 0 : 4;
      row[ux >> 1] = static_cast<std::uint8_t>((row[ux >> 1] & ~(0xFu << shift)) | ((index & 0xFu) << shift));
      break;
    }
    default: row[ux] = static_cast<std::uint8_t>(index);
  }
}

}  // namespace device::gdi
