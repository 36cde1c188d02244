#include "platform/controls/scroll_bar.h"

#include <algorithm>
#include <utility>

#include "platform/controls/control_colors.h"
#include "platform/controls/control_paint.h"
#include "platform/core/dpi.h"

namespace device::controls {
namespace {

constexpr int kWidth = 13;  // at 96 dpi
constexpr int kMinThumb = 8;

int height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

int ScrollBar::width() { return atDeviceDpi(kWidth); }

void ScrollBar::setRange(int count, int page) {
  m_count = std::max(count, 0);
  m_page = std::max(page, 1);
  m_position = std::clamp(m_position, 0, maxPosition());
}

bool ScrollBar::setPosition(int position) {
  const int clamped = std::clamp(position, 0, maxPosition());
  return std::exchange(m_position, clamped) != clamped;
}

ScrollBar::Layout ScrollBar::layout(const RECT& bar) const {
  const int arrow = std::min(width(), height(bar) / 2);
  Layout l;
  l.up = {bar.left, bar.top, bar.right, bar.top + arrow};
  l.down = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  l.track = {bar.left, l.up.bottom, bar.right, l.down.top};
  const int track = height(l.track);
  const int minThumb = atDeviceDpi(kMinThumb);
  if (maxPosition() == 0 || track < minThumb) return l;
  const int length = std::max(minThumb, track * m_page / m_count);
  const int top = l.track.top + (track - length) * m_position / maxPosition();
  l.thumb = {bar.left, top, bar.right, top + length};
  return l;
}

bool ScrollBar::press(const RECT& bar, POINT point) {
  const Layout l = layout(bar);
  if (contains(l.up, point)) {
    m_pressed = Part::LineUp;
    return setPosition(m_position - 1);
  }
  if (contains(l.down, point)) {
    m_pressed = Part::LineDown;
    return setPosition(m_position + 1);
  }
  if (contains(l.thumb, point)) {
    m_pressed = Part::Thumb;
    m_grab = point.y - l.thumb.top;
    return false;
  }
  if (!contains(l.track, point)) return false;
  const bool above = point.y < l.thumb.top || height(l.thumb) == 0;
  m_pressed = above ? Part::PageUp : Part::PageDown;
  return setPosition(m_position + (above ? -m_page : m_page));
}

bool ScrollBar::drag(const RECT& bar, POINT point) {
  if (m_pressed != Part::Thumb) return false;
  const Layout l = layout(bar);
  const int travel = height(l.track) - height(l.thumb);
  if (travel <= 0) return false;
  const int offset = point.y - m_grab - l.track.top;
  // Rounded to the nearest position so the thumb lands under the stylus.
  return setPosition((offset * maxPosition() + travel / 2) / travel);
}

void ScrollBar::paint(gdi::Canvas& canvas, const RECT& bar, bool enabled) const {
  const Layout l = layout(bar);
  const gdi::COLORREF arrow = enabled ? colors::kText : colors::kGrayText;
  canvas.fillRect(l.track, colors::kScrollTrack);
  drawBevel(canvas, l.up, m_pressed == Part::LineUp);
  drawArrow(canvas, l.up, ArrowDirection::Up, arrow);
  drawBevel(canvas, l.down, m_pressed == Part::LineDown);
  drawArrow(canvas, l.down, ArrowDirection::Down, arrow);
  if (height(l.thumb) > 0) drawBevel(canvas, l.thumb, false);
}

}  // namespace device::controls
