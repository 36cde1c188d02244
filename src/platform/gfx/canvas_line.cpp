#include <cstdint>

#include "platform/gfx/canvas.h"
#include "platform/gfx/clip_box.h"
#include "platform/gfx/pixel_painter.h"

namespace device::gdi {
namespace {

// The pixel's distance from the line's start along the short axis after
// `step` steps along the long one: step * rise / run rounded half up, which
// is where Bresenham's error term puts it. Worked out directly rather than
// step by step so that a line starting far outside the clip costs nothing;
// the product can reach 2^64, so it is split into two 16-bit-shifted parts.
std::uint64_t riseAt(std::uint64_t step, std::uint64_t rise, std::uint64_t run) {
  const std::uint64_t high = (step >> 16) * rise;
  const std::uint64_t low = ((high % run) << 16) + (step & 0xFFFF) * rise;
  const std::uint64_t quotient = ((high / run) << 16) + low / run;
  const std::uint64_t remainder = low % run;
  return quotient + (2 * remainder >= run ? 1 : 0);
}

std::int64_t magnitude(std::int64_t value) { return value < 0 ? -value : value; }

}  // namespace

void Canvas::drawLine(POINT from, POINT to, COLORREF color) {
  const ClipBox ends = toSurface({from.x, from.y, to.x, to.y});
  const bool xMajor = magnitude(ends.right - ends.left) >= magnitude(ends.bottom - ends.top);
  // Along the long axis (a) and the short one (b), each from start to end.
  const std::int64_t a0 = xMajor ? ends.left : ends.top, a1 = xMajor ? ends.right : ends.bottom;
  const std::int64_t b0 = xMajor ? ends.top : ends.left, b1 = xMajor ? ends.bottom : ends.right;
  const std::int64_t run = magnitude(a1 - a0), rise = magnitude(b1 - b0);
  if (run == 0) return;
  const std::int64_t aStep = a1 > a0 ? 1 : -1, bStep = b1 > b0 ? 1 : -1;

  SurfaceLock lock(m_surface, Access::write);
  const ClipBox clip = clipBox(lock.view());
  if (clip.empty()) return;
  const std::int64_t aLow = xMajor ? clip.left : clip.top, aHigh = xMajor ? clip.right : clip.bottom;
  const std::int64_t bLow = xMajor ? clip.top : clip.left, bHigh = xMajor ? clip.bottom : clip.right;
  // The steps whose long-axis coordinate lies inside the clip.
  const std::int64_t first = std::max<std::int64_t>(0, aStep > 0 ? aLow - a0 : a0 - aHigh + 1);
  const std::int64_t last = std::min<std::int64_t>(run, aStep > 0 ? aHigh - a0 : a0 - aLow + 1);
  PixelPainter painter(lock.view());
  for (std::int64_t step = first; step < last; ++step) {
    const auto offset = static_cast<std::int64_t>(
        riseAt(static_cast<std::uint64_t>(step), static_cast<std::uint64_t>(rise), static_cast<std::uint64_t>(run)));
    const std::int64_t a = a0 + aStep * step, b = b0 + bStep * offset;
    if (b < bLow || b >= bHigh) continue;
    const int x = narrow(xMajor ? a : b), y = narrow(xMajor ? b : a);
    painter.fill(x, x + 1, y, rgbOf(color));
  }
}

}  // namespace device::gdi
