#include "platform/ui/test_card.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gfx/screen.h"

namespace device {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kFace{192, 192, 192};

std::uint8_t level(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// Deterministic bits for glyph shapes and word lengths.
std::uint32_t mix(std::uint32_t value) {
  value ^= value >> 16;
  value *= 0x7FEB352Du;
  value ^= value >> 15;
  value *= 0x846CA68Bu;
  value ^= value >> 16;
  return value;
}

// Full-saturation hue (0..1535) scaled to `brightness` (0..255).
Rgb hue(int position, int brightness) {
  const int sector = position / 256;
  const int ramp = position % 256;
  int r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = 255, g = ramp; break;
    case 1: r = 255 - ramp, g = 255; break;
    case 2: g = 255, b = ramp; break;
    case 3: g = 255 - ramp, b = 255; break;
    case 4: r = ramp, b = 255; break;
    default: r = 255, b = 255 - ramp; break;
  }
  return {level(r * brightness / 255), level(g * brightness / 255), level(b * brightness / 255)};
}

class Canvas {
 public:
  Canvas(int width, int height)
      : m_width(width),
        m_height(height),
        m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

  int width() const { return m_width; }
  int height() const { return m_height; }
  const Rgb* data() const { return m_pixels.data(); }

  template <typename ColorAt>
  void fill(int x0, int y0, int x1, int y1, ColorAt colorAt) {
    for (int y = std::max(y0, 0); y < std::min(y1, m_height); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, m_width); ++x) at(x, y) = colorAt(x, y);
    }
  }
  void fill(int x0, int y0, int x1, int y1, Rgb color) {
    fill(x0, y0, x1, y1, [color](int, int) { return color; });
  }

  // A line of 5 x 7 glyph shapes in words of 2 to 8, from x0 up to x1.
  void text(int x0, int y, int x1, std::uint32_t seed, Rgb ink) {
    int x = x0;
    for (std::uint32_t word = 0; x + 5 <= x1; ++word) {
      const int letters = 2 + static_cast<int>(mix(seed * 977u + word) % 7);
      for (int letter = 0; letter < letters && x + 5 <= x1; ++letter, x += 6) {
        glyph(x, y, mix(seed * 31u + word * 7u + static_cast<std::uint32_t>(letter)) % 64, ink);
      }
      x += 4;
    }
  }

 private:
  Rgb& at(int x, int y) {
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
  }

  void glyph(int x, int y, std::uint32_t code, Rgb ink) {
    // About a quarter of the cells inked, plus a stem on half the letters;
    // 35 cells from 32 bits, so the last three wrap round.
    const std::uint32_t shape = mix(code + 0x9E37u) & mix(code * 3u + 1u);
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        const int bit = (row * 5 + column) % 32;
        const bool stem = column == 0 && (code & 1) != 0;  // many letters have a stem
        if (((shape >> bit) & 1u) != 0 || stem) fill(x + column, y + row, x + column + 1, y + row + 1, ink);
      }
    }
  }

  int m_width;
  int m_height;
  std::vector<Rgb> m_pixels;
};

void paintBands(Canvas& canvas, int top, int bandHeight) {
  const int w = std::max(canvas.width(), 1);
  // Colour bars.
  constexpr Rgb kBars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                            {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  canvas.fill(0, top, canvas.width(), top + bandHeight, [&](int x, int) { return kBars[x * 8 / w]; });
  top += bandHeight;
  // Hue sweep, darkening downwards.
  canvas.fill(0, top, canvas.width(), top + bandHeight,
              [&](int x, int y) { return hue(x * 1536 / w, 255 - 128 * (y - top) / std::max(bandHeight, 1)); });
  top += bandHeight;
  // Grey ramp.
  canvas.fill(0, top, canvas.width(), top + bandHeight / 2, [&](int x, int) {
    const std::uint8_t grey = level(x * 256 / w);
    return Rgb{grey, grey, grey};
  });
}

void paintWindow(Canvas& canvas, int x0, int y0, int x1, int y1) {
  canvas.fill(x0 - 1, y0 - 1, x1 + 1, y1 + 1, Rgb{64, 64, 64});
  const int title = 12;
  canvas.fill(x0, y0, x1, y0 + title, [&](int x, int) {
    const int t = (x - x0) * 255 / std::max(x1 - x0, 1);
    return Rgb{level(128 + t / 2), level(t / 3), 0};
  });
  canvas.text(x0 + 3, y0 + 3, x1 / 2, 1, kWhite);
  canvas.fill(x0, y0 + title, x1, y1, kWhite);
  // Icons: shaded squares.
  int y = y0 + title + 4;
  for (int i = 0, x = x0 + 4; i < 6 && x + 16 <= x1; ++i, x += 20) {
    const Rgb base = hue(i * 256, 230);
    canvas.fill(x, y, x + 16, y + 16, [&](int px, int py) {
      const int shade = 255 - 8 * ((px - x) + (py - y));
      return Rgb{level(base.red * shade / 255), level(base.green * shade / 255), level(base.blue * shade / 255)};
    });
  }
  y += 22;
  // Lines of text, one of them selected.
  for (std::uint32_t line = 0; y + 7 <= y1 - 3; ++line, y += 10) {
    if (line == 2) {
      canvas.fill(x0, y - 1, x1, y + 8, Rgb{0, 0, 128});
      canvas.text(x0 + 4, y, x1 - 4, 100 + line, kWhite);
    } else {
      canvas.text(x0 + 4, y, x1 - 4, 100 + line, kBlack);
    }
  }
}

void paintTaskBar(Canvas& canvas, int top) {
  canvas.fill(0, top, canvas.width(), canvas.height(), kFace);
  canvas.fill(0, top, canvas.width(), top + 1, kWhite);
  const int button = std::min(40, canvas.width() / 3);
  // A checkered button: single-pixel detail.
  canvas.fill(2, top + 2, 2 + button, canvas.height() - 2, [](int x, int y) {
    return ((x + y) & 1) != 0 ? Rgb{0, 128, 0} : Rgb{255, 255, 0};
  });
  canvas.text(canvas.width() - 34, top + 3, canvas.width() - 2, 7, kBlack);
}

}  // namespace

void paintTestCard() {
  Screen& display = screen();
  Canvas canvas(display.width(), display.height());
  const int w = std::max(canvas.width(), 1);
  const int h = std::max(canvas.height(), 1);

  // Background: a diagonal blend, every row and column different.
  canvas.fill(0, 0, canvas.width(), canvas.height(), [&](int x, int y) {
    return Rgb{level(20 + 60 * x / w), level(40 + 120 * y / h), level(250 - 90 * y / h - 40 * x / w)};
  });

  const int titleBar = std::max(h / 16, 9);
  canvas.fill(0, 0, canvas.width(), titleBar, [&](int x, int) {
    const int t = x * 255 / w;
    return Rgb{0, level(t / 2), level(96 + t / 2)};
  });
  canvas.text(4, (titleBar - 7) / 2, w / 2, 3, kWhite);

  const int band = std::max(h / 10, 4);
  paintBands(canvas, titleBar, band);

  const int taskBar = std::max(h / 14, 12);
  const int windowTop = titleBar + band * 5 / 2 + 6;
  paintWindow(canvas, w / 12, windowTop, w - w / 12, h - taskBar - 6);
  paintTaskBar(canvas, h - taskBar);

  display.writePixels(0, 0, canvas.width(), canvas.height(), canvas.data());
}

}  // namespace device
