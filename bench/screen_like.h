// A synthetic desktop for benchmarks and tests: a gradient background, flat
// windows with gradient title bars, rows of text-like glyphs with grey
// anti-aliasing, icons and a task bar. Deterministic for a given seed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace bench {

// 0xRRGGBB colours, top row first.
inline std::vector<std::uint32_t> ScreenLikeColors(int width, int height, std::uint32_t seed = 1) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  const auto h = static_cast<std::size_t>(std::max(height, 0));
  std::vector<std::uint32_t> image(w * h);
  std::mt19937 random(seed);
  auto rgb = [](int r, int g, int b) {
    return static_cast<std::uint32_t>((std::clamp(r, 0, 255) << 16) | (std::clamp(g, 0, 255) << 8) |
                                      std::clamp(b, 0, 255));
  };
  auto fill = [&](int x0, int y0, int x1, int y1, auto colorAt) {
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
        image[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = colorAt(x, y);
    }
  };
  auto flat = [](std::uint32_t color) { return [color](int, int) { return color; }; };

  // Background: one colour per row, dark teal to blue.
  fill(0, 0, width, height,
       [&](int, int y) { return rgb(0, 96 - 64 * y / std::max(height, 1), 128 + 64 * y / std::max(height, 1)); });

  // Icons down the left side.
  const int icon = std::max(width / 15, 8);
  for (int y = icon / 2; y + icon < height * 3 / 4; y += icon * 2) {
    const std::uint32_t color =
        rgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256), static_cast<int>(random() % 256));
    fill(icon / 2, y, icon / 2 + icon, y + icon,
         [&](int x, int yy) { return ((x + yy) % 5 == 0) ? rgb(255, 255, 255) : color; });
  }

  // Glyphs: 5x8 cells of ink, some pixels anti-aliased grey.
  std::vector<std::uint8_t> font(26 * 40);
  for (auto& dot : font) dot = static_cast<std::uint8_t>(random() % 10 < 3 ? 2 : random() % 10 < 1 ? 1 : 0);
  const std::uint32_t ink[] = {rgb(255, 255, 255), rgb(160, 160, 160), rgb(0, 0, 0)};

  // Windows, each over the one before.
  for (int window = 0; window < 3; ++window) {
    const int x0 = width / 6 + window * width / 10;
    const int y0 = height / 10 + window * height / 8;
    const int x1 = std::min(x0 + width * 2 / 3, width - 2);
    const int y1 = std::min(y0 + height / 2, height * 9 / 10);
    const int title = std::max(height / 30, 6);
    fill(x0 - 1, y0 - 1, x1 + 1, y1 + 1, flat(rgb(64, 64, 64)));
    fill(x0, y0, x1, y0 + title, [&](int x, int) {
      return rgb(0, 32 + 160 * (x - x0) / std::max(x1 - x0, 1), 128 + 127 * (x - x0) / std::max(x1 - x0, 1));
    });
    fill(x0, y0 + title, x1, y1, flat(rgb(255, 255, 255)));
    for (int line = y0 + title + 4; line + 10 < y1; line += 12) {
      int x = x0 + 4;
      while (x + 6 < x1 - 4) {
        const int word = 2 + static_cast<int>(random() % 7);
        for (int c = 0; c < word && x + 6 < x1 - 4; ++c, x += 6) {
          const std::size_t glyph = random() % 26;
          fill(x, line, x + 5, line + 8, [&](int gx, int gy) {
            return ink[font[glyph * 40 + static_cast<std::size_t>((gy - line) * 5 + (gx - x))]];
          });
        }
        x += 6;
      }
    }
  }

  // Task bar with a gradient button.
  const int bar = std::max(height / 16, 4);
  fill(0, height - bar, width, height, flat(rgb(192, 192, 192)));
  fill(2, height - bar + 2, width / 5, height - 2,
       [&](int x, int) { return rgb(255 - 200 * x / std::max(width / 5, 1), 200, 64); });
  return image;
}

// The desktop as bitmap pixel rows: bottom row first, each row padded to
// whole 32-bit words with zeros, at 16 (5-5-5), 24 or 32 bits per pixel.
inline std::vector<std::uint8_t> ScreenLikePixels(int width, int height, int bitCount, std::uint32_t seed = 1) {
  const std::vector<std::uint32_t> colors = ScreenLikeColors(width, height, seed);
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  const auto h = static_cast<std::size_t>(std::max(height, 0));
  const std::size_t stride = (w * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
  std::vector<std::uint8_t> rows(stride * h);
  for (std::size_t y = 0; y < h; ++y) {
    std::uint8_t* out = rows.data() + (h - 1 - y) * stride;
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint32_t c = colors[y * w + x];
      const auto blue = static_cast<std::uint8_t>(c);
      const auto green = static_cast<std::uint8_t>(c >> 8);
      const auto red = static_cast<std::uint8_t>(c >> 16);
      if (bitCount == 16) {
        const auto word = static_cast<std::uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
        out[2 * x] = static_cast<std::uint8_t>(word);
        out[2 * x + 1] = static_cast<std::uint8_t>(word >> 8);
      } else {
        const std::size_t size = static_cast<std::size_t>(bitCount) / 8;
        out[size * x] = blue;
        out[size * x + 1] = green;
        out[size * x + 2] = red;
      }
    }
  }
  return rows;
}

// Uniformly random bytes: the worst case for run-length coding.
inline std::vector<std::uint8_t> NoiseBytes(std::size_t count, std::uint32_t seed = 1) {
  std::vector<std::uint8_t> bytes(count);
  std::mt19937 random(seed);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

}  // namespace bench
