#include "device_layout.h"

#include <gtest/gtest.h>

#include "platform/dialogs/dialog_frame.h"
#include "platform/dialogs/dialog_units.h"
#include "platform/dialogs/sip_layout.h"
#include "platform/ui/dialog_resources.h"
#include "res/dialog_templates.h"

namespace app_test {

namespace dlg = device::dialogs;

RECT ControlRect(unsigned templateId, int controlId) {
  device::installDialogResources(ProgramDialogs());
  const device::DialogTemplate* dialog = device::findDialogResource(templateId);
  EXPECT_NE(dialog, nullptr);
  if (dialog == nullptr) return {};
  for (const device::DialogItem& item : dialog->items) {
    if (item.id != controlId) continue;
    const RECT r =
        dlg::dialogUnitsToPixels({item.x, item.y, item.x + item.cx, item.y + item.cy}, dlg::systemBaseUnits());
    const POINT origin = dlg::contentOrigin(dlg::FrameKind::shell);
    return {r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  }
  ADD_FAILURE() << "no control " << controlId << " in template " << templateId;
  return {};
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

POINT CaptionOk() { return Centre(dlg::okButtonRect(dlg::FrameKind::shell, 240)); }

POINT SoftKey(std::u16string_view label) {
  const dlg::SipKey* key = dlg::sipKeyLabelled(label);
  EXPECT_NE(key, nullptr);
  if (key == nullptr) return {};
  // The panel spans the screen's width and rests on the menu bar, or on the
  // bottom edge without one.
  const RECT menu = dlg::menuBarRect(dlg::FrameKind::shell, 240, 320);
  const int panelTop = (menu.bottom > menu.top ? menu.top : 320) - dlg::sipHeight();
  const POINT centre = Centre(dlg::sipKeyRect(*key, 240));
  return {centre.x, panelTop + centre.y};
}

}  // namespace app_test
