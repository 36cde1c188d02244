// A vertical scroll bar drawn inside a control: arrows at both ends scroll
// by a line, the track beside the thumb by a page, and the thumb follows the
// stylus. It scrolls only while tapped: no timer repeats a held arrow.
#pragma once

#include "platform/gfx/canvas.h"
#include "platform/ui/window_types.h"

namespace device::controls {

class ScrollBar {
 public:
  // 13 pixels at 96 dpi, scaled to the device's DPI.
  static int width();

  // `count` lines of which `page` are seen at once; the position stays
  // within 0 .. count - page.
  void setRange(int count, int page);
  bool needed() const { return m_count > m_page; }
  int position() const { return m_position; }
  int maxPosition() const { return m_count > m_page ? m_count - m_page : 0; }
  int page() const { return m_page; }
  // Clamped; returns whether the position moved.
  bool setPosition(int position);

  // The stylus at `point` on the bar occupying `bar`; each returns whether
  // the position moved.
  bool press(const RECT& bar, POINT point);
  bool drag(const RECT& bar, POINT point);
  void release() { m_pressed = Part::None; }

  void paint(gdi::Canvas& canvas, const RECT& bar, bool enabled) const;

 private:
  enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };
  struct Layout {
    RECT up;
    RECT down;
    RECT track;
    RECT thumb;  // empty when there is nothing to scroll or no room
  };

  Layout layout(const RECT& bar) const;

  Part m_pressed = Part::None;
  int m_count = 0;
  int m_page = 1;
  int m_position = 0;
  int m_grab = 0;  // where in the thumb the stylus holds it
};

}  // namespace device::controls
