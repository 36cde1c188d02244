#include "platform/gfx/screen.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "platform/gfx/clip_box.h"
#include "platform/gfx/frame_buffer_screen.h"
#include "platform/gfx/index_map_cache.h"
#include "platform/gfx/nearest_color.h"
#include "platform/gfx/nearest_color_cache.h"
#include "platform/gfx/pixel_rows.h"

namespace device {
namespace {

// The requested area in 64 bits, so that x + width cannot overflow.
gdi::ClipBox requestedBox(int x, int y, int width, int height) {
  return {x, y, std::int64_t{x} + std::max(width, 0), std::int64_t{y} + std::max(height, 0)};
}

// The box as a rectangle for lockForWriting, which clips it to the screen.
RECT asRect(const gdi::ClipBox& box) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  const gdi::ClipBox inRange = gdi::intersect(box, {0, 0, kLargest, kLargest});
  if (inRange.empty()) return {};
  return {gdi::narrow(inRange.left), gdi::narrow(inRange.top), gdi::narrow(inRange.right), gdi::narrow(inRange.bottom)};
}

// Write access to one area, given back at the end of the scope.
class AreaLock {
 public:
  AreaLock(Screen& screen, const RECT& area) : m_screen(screen), m_view(screen.lockForWriting(area)) {}
  ~AreaLock() { m_screen.unlockPixels(gdi::Access::write); }
  AreaLock(const AreaLock&) = delete;
  AreaLock& operator=(const AreaLock&) = delete;

  const gdi::PixelView& view() const { return m_view; }

 private:
  Screen& m_screen;
  gdi::PixelView m_view;
};

gdi::ClipBox onScreen(const gdi::ClipBox& box, const gdi::PixelView& view) {
  return gdi::intersect(box, {0, 0, view.width, view.height});
}

}  // namespace

void Screen::fillRect(int x, int y, int w, int h, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const gdi::ClipBox requested = requestedBox(x, y, w, h);
  const AreaLock lock(*this, asRect(requested));
  const gdi::PixelView& pixels = lock.view();
  const gdi::ClipBox span = onScreen(requested, pixels);
  if (span.empty()) return;
  const int bytes = pixels.bitCount / 8;
  // Encode the colour once, then repeat its bytes.
  const std::uint32_t rgb = packRgb(red, green, blue);
  std::uint8_t encoded[4] = {};
  if (pixels.indexed()) {
    encoded[0] = gdi::nearestColorSearch(pixels.colors, pixels.colorCount)->find(rgb);
  } else {
    gdi::encodeRow(pixels, encoded, 0, 1, &rgb, nullptr);
  }
  for (int row = gdi::narrow(span.top); row < gdi::narrow(span.bottom); ++row) {
    std::uint8_t* at = pixels.row(row) + span.left * bytes;
    for (std::int64_t column = span.left; column < span.right; ++column, at += bytes) {
      std::memcpy(at, encoded, static_cast<std::size_t>(bytes));
    }
  }
}

void Screen::setPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  fillRect(x, y, 1, 1, red, green, blue);
}

void Screen::writePixels(int x, int y, int w, int h, const Rgb* source) {
  const gdi::ClipBox requested = requestedBox(x, y, w, h);
  const AreaLock lock(*this, asRect(requested));
  const gdi::PixelView& pixels = lock.view();
  const gdi::ClipBox span = onScreen(requested, pixels);
  if (span.empty()) return;
  std::optional<NearestColorCache> nearest;
  if (pixels.indexed()) nearest.emplace(pixels.colors, pixels.colorCount);
  const int left = gdi::narrow(span.left);
  const int count = gdi::narrow(span.right - span.left);
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(count));
  for (int row = gdi::narrow(span.top); row < gdi::narrow(span.bottom); ++row) {
    const Rgb* from = source + static_cast<std::ptrdiff_t>(row - y) * w + (left - x);
    for (std::uint32_t& color : rgb) {
      color = packRgb(from->red, from->green, from->blue);
      ++from;
    }
    gdi::encodeRow(pixels, pixels.row(row), left, count, rgb.data(), nearest ? &*nearest : nullptr);
  }
}

Rgb CaptureSource::pixel(int x, int y) {
  const ReadLock lock(*this);
  const gdi::PixelView& pixels = lock.view();
  if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return {};
  std::uint32_t rgb = 0;
  gdi::decodeRow(pixels, pixels.row(y), x, 1, &rgb);
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

Screen& screen() { return frameBuffer(); }

int systemMetric(int index) {
  switch (index) {
    case SM_CXSCREEN: return screen().width();
    case SM_CYSCREEN: return screen().height();
    default: return 0;
  }
}

}  // namespace device
