// Painting a window inside its WM_PAINT handler.
#pragma once

#include <optional>

#include "platform/afx/afx_wnd.h"
#include "platform/gfx/canvas.h"

class CPaintDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  // Null outside the window's WM_PAINT: there is nothing to paint on then.
  device::gdi::Canvas* canvas() { return m_canvas ? &*m_canvas : nullptr; }

 private:
  std::optional<device::gdi::Canvas> m_canvas;
};
