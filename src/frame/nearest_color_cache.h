// Remembers the nearest palette entry of recently seen colours. Screens are
// made of few colours repeated many times, so most pixels are answered here
// without a search. One cache serves one conversion on one thread.
#pragma once

#include <array>
#include <cstdint>

#include "frame/palette_search.h"

class CNearestColorCache {
 public:
  explicit CNearestColorCache(const CPaletteSearch& search);

  std::uint8_t Nearest(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    const std::uint32_t colour = blue | (static_cast<std::uint32_t>(green) << 8) | (static_cast<std::uint32_t>(red) << 16);
    if (colour == m_lastColour) return m_lastIndex;
    std::uint32_t& slot = m_slots[(colour * 0x9E3779B1U) >> (32 - kSlotBits)];
    if ((slot & 0xFFFFFFU) != colour) {
      slot = colour | (static_cast<std::uint32_t>(m_search.Nearest(blue, green, red)) << 24);
    }
    m_lastColour = colour;
    m_lastIndex = static_cast<std::uint8_t>(slot >> 24);
    return m_lastIndex;
  }

 private:
  static constexpr unsigned kSlotBits = 12;

  const CPaletteSearch& m_search;
  // Colour in bits 0-23, its nearest entry in bits 24-31. Every slot starts
  // as black with black's answer, so no slot ever holds a wrong pair.
  std::array<std::uint32_t, 1U << kSlotBits> m_slots;
  std::uint32_t m_lastColour;
  std::uint8_t m_lastIndex;
};
