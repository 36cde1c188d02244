#include "platform/gfx/row_copier.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/pixel_format.h"
#include "platform/gfx/pixel_rows.h"

namespace device::gdi {
namespace {

bool sameColorTables(const PixelView& a, const PixelView& b) {
  return a.colorCount == b.colorCount &&
         std::equal(a.colors, a.colors + a.colorCount, b.colors, [](const RgbQuad& x, const RgbQuad& y) {
           return x.red == y.red && x.green == y.green && x.blue == y.blue;
         });
}

bool sameFormat(const PixelView& a, const PixelView& b) {
  if (a.bitCount != b.bitCount) return false;
  if (a.bitCount == 16) return a.green6 == b.green6;
  return !a.indexed() || sameColorTables(a, b);
}

// 5-6-5 to 5-5-5: red moves down one bit, green drops its lowest bit.
constexpr std::uint64_t narrowGreenWords(std::uint64_t words) {
  return ((words >> 1) & 0x7FE07FE07FE07FE0ull) | (words & 0x001F001F001F001Full);
}

}  // namespace

RowCopier::RowCopier(const PixelView& source, const PixelView& target, int runLength, bool overlapping)
    : m_source(source), m_target(target), m_runLength(runLength) {
  if (sameFormat(source, target) && source.bitCount >= 8 && source.bitCount != 32) {
    m_road = Road::copyBytes;
  } else if (!overlapping && source.bitCount == 32 && target.bitCount == 32) {
    m_road = Road::clearFourthByte;
  } else if (source.bitCount == 16 && source.green6 && target.bitCount == 16 && !target.green6) {
    m_road = Road::narrowGreen;
  } else if (target.indexed() && source.bitCount == 16 && source.green6) {
    m_road = Road::mapRgb565;
    m_rgb565Map = rgb565IndexMap(target.colors, target.colorCount);
  } else if (target.indexed() && source.indexed()) {
    m_road = Road::mapIndexes;
    m_paletteMap = paletteIndexMap(source.colors, source.colorCount, target.colors, target.colorCount);
  }
  if (m_road == Road::general) {
    m_rgb.resize(static_cast<std::size_t>(runLength));
    if (target.indexed()) m_nearest.emplace(target.colors, target.colorCount);
  }
  if (m_road == Road::mapRgb565 || m_road == Road::mapIndexes) m_indexes.resize(static_cast<std::size_t>(runLength));
}

void RowCopier::putIndexes(const std::uint8_t* indexes, std::uint8_t* targetRow, int targetX) const {
  if (m_target.bitCount == 8) {
    std::memcpy(targetRow + targetX, indexes, static_cast<std::size_t>(m_runLength));
    return;
  }
  for (int i = 0; i < m_runLength; ++i) putIndex(targetRow, targetX + i, m_target.bitCount, indexes[i]);
}

void RowCopier::copy(const std::uint8_t* sourceRow, int sourceX, std::uint8_t* targetRow, int targetX) {
  const auto count = static_cast<std::size_t>(m_runLength);
  switch (m_road) {
    case Road::copyBytes: {
      const std::size_t bytes = static_cast<std::size_t>(m_source.bitCount / 8);
      std::memmove(targetRow + bytes * static_cast<std::size_t>(targetX),
                   sourceRow + bytes * static_cast<std::size_t>(sourceX), bytes * count);
      return;
    }
    case Road::clearFourthByte: {
      const std::uint8_t* from = sourceRow + 4 * static_cast<std::size_t>(sourceX);
      std::uint8_t* to = targetRow + 4 * static_cast<std::size_t>(targetX);
      std::size_t i = 0;
      for (; i + 2 <= count; i += 2, from += 8, to += 8) {
        std::uint64_t pair;
        std::memcpy(&pair, from, sizeof pair);
        pair &= 0x00FFFFFF00FFFFFFull;
        std::memcpy(to, &pair, sizeof pair);
      }
      if (i < count) {
        std::uint32_t last;
        std::memcpy(&last, from, sizeof last);
        last &= 0x00FFFFFFu;
        std::memcpy(to, &last, sizeof last);
      }
      return;
    }
    case Road::narrowGreen: {
      const std::uint8_t* from = sourceRow + 2 * static_cast<std::size_t>(sourceX);
      std::uint8_t* to = targetRow + 2 * static_cast<std::size_t>(targetX);
      std::size_t i = 0;
      for (; i + 4 <= count; i += 4, from += 8, to += 8) {
        std::uint64_t words;
        std::memcpy(&words, from, sizeof words);
        words = narrowGreenWords(words);
        std::memcpy(to, &words, sizeof words);
      }
      for (; i < count; ++i, from += 2, to += 2)
        store16(to, static_cast<std::uint16_t>(narrowGreenWords(load16(from))));
      return;
    }
    case Road::mapRgb565: {
      const std::uint8_t* from = sourceRow + 2 * static_cast<std::size_t>(sourceX);
      const Rgb565IndexMap& map = *m_rgb565Map;
      // Byte-sized targets take the indexes in place.
      std::uint8_t* indexes = m_target.bitCount == 8 ? targetRow + targetX : m_indexes.data();
      for (std::size_t i = 0; i < count; ++i) indexes[i] = map[load16(from + 2 * i)];
      if (m_target.bitCount != 8) putIndexes(indexes, targetRow, targetX);
      return;
    }
    case Road::mapIndexes: {
      const PaletteIndexMap& map = *m_paletteMap;
      std::uint8_t* indexes = m_indexes.data();  // a local: byte stores could alias the member
      if (m_source.bitCount == 8) {
        const std::uint8_t* from = sourceRow + sourceX;
        for (std::size_t i = 0; i < count; ++i) indexes[i] = map[from[i]];
      } else {
        for (int i = 0; i < m_runLength; ++i) indexes[i] = map[indexAt(sourceRow, sourceX + i, m_source.bitCount)];
      }
      putIndexes(indexes, targetRow, targetX);
      return;
    }
    case Road::general:
      decodeRow(m_source, sourceRow, sourceX, m_runLength, m_rgb.data());
      encodeRow(m_target, targetRow, targetX, m_runLength, m_rgb.data(), m_nearest ? &*m_nearest : nullptr);
      return;
  }
}

}  // namespace device::gdi
