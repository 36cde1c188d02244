#include "platform/gfx/system_palette.h"

#include <cstdint>

namespace device {
namespace {

constexpr int kCubeLevels = 6;
constexpr int kCubeStep = 51;
constexpr int kGreyCount = 24;

// Half-intensity colours, the window-frame greys and a few accents; none of
// them is a cube colour (128, 192, 64... are no multiples of 51) or a ramp grey.
constexpr PaletteEntry kSystemColors[16] = {
    {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x00, 0x00, 0x80, 0}, {0x80, 0x80, 0x00, 0},
    {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0x80, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0},
    {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0}, {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0},
    {0x40, 0x40, 0x40, 0}, {0xFF, 0x80, 0x00, 0}, {0x00, 0x80, 0xFF, 0}, {0x80, 0xFF, 0x00, 0},
};

constexpr std::array<PaletteEntry, 256> buildPalette() {
  std::array<PaletteEntry, 256> palette{};
  std::size_t next = 0;
  for (int r = 0; r < kCubeLevels; ++r) {
    for (int g = 0; g < kCubeLevels; ++g) {
      for (int b = 0; b < kCubeLevels; ++b) {
        palette[next++] = {static_cast<std::uint8_t>(r * kCubeStep), static_cast<std::uint8_t>(g * kCubeStep),
                           static_cast<std::uint8_t>(b * kCubeStep), 0};
      }
    }
  }
  // 5, 15, ..., 235: ten apart, never a multiple of 51 nor a system grey.
  for (int i = 0; i < kGreyCount; ++i) {
    const auto level = static_cast<std::uint8_t>(5 + 10 * i);
    palette[next++] = {level, level, level, 0};
  }
  for (const PaletteEntry& color : kSystemColors) palette[next++] = color;
  return palette;
}

constexpr std::array<PaletteEntry, 256> kPalette = buildPalette();

}  // namespace

const std::array<PaletteEntry, 256>& paletteDeviceColors() { return kPalette; }

}  // namespace device
