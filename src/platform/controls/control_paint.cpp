#include "platform/controls/control_paint.h"

#include <algorithm>

#include "platform/controls/control_colors.h"
#include "platform/core/dpi.h"
#include "platform/ui/window_paint.h"

namespace device::controls {

void paintWindow(HWND hwnd, const std::function<void(gdi::Canvas&)>& draw) {
  const PaintTarget target = beginPaint(hwnd);
  if (target.surface == nullptr) return;
  gdi::Canvas canvas(*target.surface, target.origin, target.clip);
  draw(canvas);
}

ClipScope::ClipScope(gdi::Canvas& canvas, const RECT& rect) : m_canvas(canvas), m_saved(canvas.clip()) {
  const POINT o = canvas.origin();
  m_canvas.setClip({std::max(m_saved.left, rect.left + o.x), std::max(m_saved.top, rect.top + o.y),
                    std::min(m_saved.right, rect.right + o.x), std::min(m_saved.bottom, rect.bottom + o.y)});
}

ClipScope::~ClipScope() { m_canvas.setClip(m_saved); }

int borderWidth() { return atDeviceDpi(1); }

void drawBevel(gdi::Canvas& canvas, const RECT& rect, bool sunken) {
  canvas.fillRect(rect, colors::kButtonFace);
  const int w = borderWidth();
  if (sunken) {
    canvas.frameRect(rect, colors::kShadow, w);
    return;
  }
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  canvas.fillRect({l, t, r - w, t + w}, colors::kLight);
  canvas.fillRect({l, t, l + w, b - w}, colors::kLight);
  canvas.fillRect({l, b - w, r, b}, colors::kDarkShadow);
  canvas.fillRect({r - w, t, r, b}, colors::kDarkShadow);
  canvas.fillRect({l + w, b - 2 * w, r - w, b - w}, colors::kShadow);
  canvas.fillRect({r - 2 * w, t + w, r - w, b - 2 * w}, colors::kShadow);
}

void drawArrow(gdi::Canvas& canvas, const RECT& rect, ArrowDirection direction, gdi::COLORREF color) {
  // Rows of 7, 5, 3 and 1 pixels at 96 dpi, widest at the base.
  const int rows = atDeviceDpi(4);
  const int centreX = (rect.left + rect.right) / 2;
  const int top = (rect.top + rect.bottom - rows) / 2;
  for (int row = 0; row < rows; ++row) {
    const int half = direction == ArrowDirection::Down ? rows - 1 - row : row;
    canvas.fillRect({centreX - half, top + row, centreX + half + 1, top + row + 1}, color);
  }
}

}  // namespace device::controls
