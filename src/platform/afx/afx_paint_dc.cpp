#include "platform/afx/afx_paint_dc.h"

#include "platform/ui/window_paint.h"

CPaintDC::CPaintDC(CWnd* pWnd) {
  const device::PaintTarget target = device::beginPaint(pWnd->GetSafeHwnd());
  if (target.surface != nullptr) m_canvas.emplace(*target.surface, target.origin, target.clip);
}
