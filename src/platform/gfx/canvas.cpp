#include "platform/gfx/canvas.h"

#include <algorithm>
#include <climits>

#include "platform/gfx/clip_box.h"
#include "platform/gfx/pixel_painter.h"

namespace device::gdi {
namespace {

constexpr RECT kWholeSurface{INT_MIN, INT_MIN, INT_MAX, INT_MAX};

// The four sides of a frame with no pixel in two of them, so that inverting
// each side once inverts the border once, even for a frame one pixel thin.
struct Sides {
  ClipBox box[4];
};

Sides sidesOf(const ClipBox& r, std::int64_t width) {
  const std::int64_t bottomRows = std::max(r.bottom - width, r.top + width);
  const std::int64_t rightColumns = std::max(r.right - width, r.left + width);
  return {{{r.left, r.top, r.right, std::min(r.top + width, r.bottom)},
           {r.left, bottomRows, r.right, r.bottom},
           {r.left, r.top + width, std::min(r.left + width, r.right), r.bottom - width},
           {rightColumns, r.top + width, r.right, r.bottom - width}}};
}

// `box` must already lie on the surface.
void fillBox(PixelPainter& painter, const ClipBox& box, COLORREF color) {
  for (std::int64_t y = box.top; y < box.bottom; ++y) {
    painter.fill(narrow(box.left), narrow(box.right), narrow(y), rgbOf(color));
  }
}

}  // namespace

Canvas::Canvas(Surface& surface) : Canvas(surface, POINT{0, 0}, kWholeSurface) {}

Canvas::Canvas(Surface& surface, POINT origin, const RECT& clip) : m_surface(surface), m_origin(origin), m_clip(clip) {}

void Canvas::clearClip() { m_clip = kWholeSurface; }

ClipBox Canvas::toSurface(const RECT& rect) const {
  return {std::int64_t{rect.left} + m_origin.x, std::int64_t{rect.top} + m_origin.y,
          std::int64_t{rect.right} + m_origin.x, std::int64_t{rect.bottom} + m_origin.y};
}

ClipBox Canvas::clipBox(const PixelView& view) const {
  return intersect({m_clip.left, m_clip.top, m_clip.right, m_clip.bottom}, {0, 0, view.width, view.height});
}

void Canvas::fillRect(const RECT& rect, COLORREF color) {
  SurfaceLock lock(m_surface, Access::write);
  const ClipBox box = intersect(toSurface(rect), clipBox(lock.view()));
  if (box.empty()) return;
  PixelPainter painter(lock.view());
  fillBox(painter, box, color);
}

void Canvas::frameRect(const RECT& rect, COLORREF color, int width) {
  const ClipBox frame = toSurface(rect);
  if (frame.empty()) return;
  SurfaceLock lock(m_surface, Access::write);
  const ClipBox clip = clipBox(lock.view());
  PixelPainter painter(lock.view());
  for (const ClipBox& side : sidesOf(frame, std::max(width, 1)).box) {
    const ClipBox box = intersect(side, clip);
    if (!box.empty()) fillBox(painter, box, color);
  }
}

void Canvas::drawFocusRect(const RECT& rect) {
  const ClipBox frame = toSurface(rect);
  if (frame.empty()) return;
  SurfaceLock lock(m_surface, Access::write);
  const ClipBox clip = clipBox(lock.view());
  PixelPainter painter(lock.view());
  for (const ClipBox& side : sidesOf(frame, 1).box) {
    const ClipBox box = intersect(side, clip);
    if (box.empty()) continue;
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
      // The dots keep their places in logical coordinates, wherever the origin is.
      const std::int64_t logicalSum = box.left - m_origin.x + y - m_origin.y;
      for (std::int64_t x = box.left + (logicalSum & 1); x < box.right; x += 2) {
        painter.invert(narrow(x), narrow(x) + 1, narrow(y));
      }
    }
  }
}

void Canvas::invertRect(const RECT& rect) {
  SurfaceLock lock(m_surface, Access::write);
  const ClipBox box = intersect(toSurface(rect), clipBox(lock.view()));
  if (box.empty()) return;
  PixelPainter painter(lock.view());
  for (std::int64_t y = box.top; y < box.bottom; ++y) painter.invert(narrow(box.left), narrow(box.right), narrow(y));
}

void Canvas::drawImage(const std::uint32_t* argb, int width, int height, int x, int y) {
  if (argb == nullptr || width <= 0 || height <= 0) return;
  const ClipBox placed = toSurface({x, y, 0, 0});
  const ClipBox image{placed.left, placed.top, placed.left + width, placed.top + height};
  SurfaceLock lock(m_surface, Access::write);
  const ClipBox box = intersect(image, clipBox(lock.view()));
  if (box.empty()) return;
  PixelPainter painter(lock.view());
  for (std::int64_t row = box.top; row < box.bottom; ++row) {
    const std::uint32_t* source = argb + (row - image.top) * width;
    for (std::int64_t column = box.left; column < box.right; ++column) {
      const std::uint32_t pixel = source[column - image.left];
      painter.blend(narrow(column), narrow(row), pixel & 0xFFFFFF, pixel >> 24);
    }
  }
}

Extent Canvas::textExtent(std::u16string_view text, const Font& font) { return {font.textWidth(text), font.height()}; }

}  // namespace device::gdi
