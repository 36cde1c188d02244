#include "platform/gfx/screen.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/gfx/pixel_format.h"
#include "platform/gfx/pixel_rows.h"
#include "platform/gfx/system_palette.h"

namespace device {
namespace {

std::array<RgbQuad, 256> paletteAsQuads() {
  std::array<RgbQuad, 256> quads{};
  const auto& palette = paletteDeviceColors();
  for (std::size_t i = 0; i < quads.size(); ++i) quads[i] = {palette[i].blue, palette[i].green, palette[i].red, 0};
  return quads;
}

int bytesPerPixel(int bitsPerPixel) { return bitsPerPixel / 8; }

}  // namespace

Screen::Screen(const ScreenMode& mode) : m_paletteQuads(paletteAsQuads()), m_nearest(m_paletteQuads.data(), 256) {
  reset(mode);
}

void Screen::reset(const ScreenMode& requested) {
  const ScreenMode mode = isValidScreenMode(requested) ? requested : ScreenMode{};
  std::unique_lock lock(m_mutex);
  const std::size_t bytes = static_cast<std::size_t>(mode.width) * static_cast<std::size_t>(mode.height) *
                            static_cast<std::size_t>(bytesPerPixel(mode.bitsPerPixel));
  m_pixels.assign(bytes, 0);  // index 0 of the system palette is black too
  m_width.store(mode.width, std::memory_order_relaxed);
  m_height.store(mode.height, std::memory_order_relaxed);
  m_bitsPerPixel.store(mode.bitsPerPixel, std::memory_order_relaxed);
  bumpGeneration();
}

const std::array<PaletteEntry, 256>& Screen::systemPalette() const { return paletteDeviceColors(); }

gdi::PixelView Screen::view() const {
  gdi::PixelView view;
  view.bitCount = bitsPerPixel();
  view.width = width();
  view.height = height();
  view.pitch = static_cast<std::ptrdiff_t>(view.width) * bytesPerPixel(view.bitCount);
  // The blitter writes only through views taken for writing; the const view
  // of pixel() reads.
  view.topRow = const_cast<std::uint8_t*>(m_pixels.data());
  view.green6 = view.bitCount == 16;
  if (view.bitCount == 8) {
    view.colors = m_paletteQuads.data();
    view.colorCount = 256;
  }
  return view;
}

Screen::Span Screen::clip(int x, int y, int w, int h) const {
  const auto clamp = [](std::int64_t value, int limit) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, limit));
  };
  return {clamp(x, width()), clamp(y, height()), clamp(std::int64_t{x} + std::max(w, 0), width()),
          clamp(std::int64_t{y} + std::max(h, 0), height())};
}

void Screen::store(std::uint8_t* at, std::uint32_t rgb) {
  switch (bitsPerPixel()) {
    case 8: *at = m_nearest.find(rgb); break;
    case 16: gdi::store16(at, gdi::rgbTo565(rgb)); break;
    default:
      at[0] = static_cast<std::uint8_t>(rgb);
      at[1] = static_cast<std::uint8_t>(rgb >> 8);
      at[2] = static_cast<std::uint8_t>(rgb >> 16);
      if (bitsPerPixel() == 32) at[3] = 0;
  }
}

void Screen::fillRect(int x, int y, int w, int h, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  std::unique_lock lock(m_mutex);
  const Span span = clip(x, y, w, h);
  if (span.x0 >= span.x1 || span.y0 >= span.y1) return;
  const gdi::PixelView pixels = view();
  const int bytes = bytesPerPixel(pixels.bitCount);
  // Encode the colour once, then repeat its bytes.
  std::uint8_t encoded[4] = {};
  store(encoded, packRgb(red, green, blue));
  bumpGeneration();
  for (int row = span.y0; row < span.y1; ++row) {
    std::uint8_t* at = pixels.row(row) + static_cast<std::ptrdiff_t>(span.x0) * bytes;
    for (int column = span.x0; column < span.x1; ++column, at += bytes) std::memcpy(at, encoded, static_cast<std::size_t>(bytes));
  }
}

void Screen::setPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  fillRect(x, y, 1, 1, red, green, blue);
}

void Screen::writePixels(int x, int y, int w, int h, const Rgb* source) {
  std::unique_lock lock(m_mutex);
  const Span span = clip(x, y, w, h);
  const gdi::PixelView pixels = view();
  const int bytes = bytesPerPixel(pixels.bitCount);
  if (span.x0 < span.x1 && span.y0 < span.y1) bumpGeneration();
  for (int row = span.y0; row < span.y1; ++row) {
    const Rgb* from = source + static_cast<std::ptrdiff_t>(row - y) * w + (span.x0 - x);
    std::uint8_t* at = pixels.row(row) + static_cast<std::ptrdiff_t>(span.x0) * bytes;
    for (int column = span.x0; column < span.x1; ++column, ++from, at += bytes) {
      store(at, packRgb(from->red, from->green, from->blue));
    }
  }
}

Rgb Screen::pixel(int x, int y) const {
  std::shared_lock lock(m_mutex);
  if (x < 0 || y < 0 || x >= width() || y >= height()) return {};
  const gdi::PixelView pixels = view();
  std::uint32_t rgb = 0;
  gdi::decodeRow(pixels, pixels.row(y), x, 1, &rgb);
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

gdi::PixelView Screen::lockPixels(gdi::Access access) {
  if (access == gdi::Access::write) {
    m_mutex.lock();
  } else {
    m_mutex.lock_shared();
  }
  return view();
}

void Screen::unlockPixels(gdi::Access access) {
  if (access == gdi::Access::write) {
    bumpGeneration();  // the blitter wrote through the view
    m_mutex.unlock();
  } else {
    m_mutex.unlock_shared();
  }
}

Screen& screen() {
  static Screen theScreen{ScreenMode{}};
  return theScreen;
}

void initScreen(const ScreenMode& mode) { screen().reset(mode); }

int systemMetric(int index) {
  switch (index) {
    case SM_CXSCREEN: return screen().width();
    case SM_CYSCREEN: return screen().height();
    default: return 0;
  }
}

}  // namespace device
