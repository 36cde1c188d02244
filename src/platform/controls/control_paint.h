// Drawing pieces the controls share: the canvas of a WM_PAINT, a narrowed
// clip, raised and sunken bevels and the arrow glyphs of drop and scroll
// buttons.
#pragma once

#include <functional>

#include "platform/gfx/canvas.h"
#include "platform/ui/window_types.h"

namespace device::controls {

// Runs `draw` on the window's canvas; does nothing outside its WM_PAINT.
void paintWindow(HWND hwnd, const std::function<void(gdi::Canvas&)>& draw);

// Keeps drawing inside `rect` (logical) until it goes out of scope.
class ClipScope {
 public:
  ClipScope(gdi::Canvas& canvas, const RECT& rect);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  gdi::Canvas& m_canvas;
  RECT m_saved;
};

// The thickness of a control's frame and bevel lines: one pixel at 96 dpi,
// scaled to the device's DPI like the controls' other lengths.
int borderWidth();

// A button face filling `rect`: light top-left and dark bottom-right edges
// when raised, one dark frame when sunken.
void drawBevel(gdi::Canvas& canvas, const RECT& rect, bool sunken);

enum class ArrowDirection { Up, Down };
// A small solid triangle centred in `rect`, 4 rows tall at 96 dpi.
void drawArrow(gdi::Canvas& canvas, const RECT& rect, ArrowDirection direction, gdi::COLORREF color);

}  // namespace device::controls
