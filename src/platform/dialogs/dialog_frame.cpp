#include "platform/dialogs/dialog_frame.h"

#include "platform/core/dpi.h"
#include "platform/ui/window_messages.h"

namespace device::dialogs {

FrameKind frameKindOf(UINT style, UINT exStyle) {
  if ((exStyle & WS_EX_CAPTIONOKBTN) != 0) return FrameKind::shell;
  if ((style & WS_CAPTION) == WS_CAPTION) return FrameKind::captioned;
  return FrameKind::plain;
}

int captionHeight(FrameKind kind) {
  switch (kind) {
    case FrameKind::shell: return atDeviceDpi(kShellBarHeight);
    case FrameKind::captioned: return atDeviceDpi(kCaptionBarHeight);
    case FrameKind::plain: break;
  }
  return 0;
}

POINT contentOrigin(FrameKind kind) { return {0, captionHeight(kind)}; }

RECT okButtonRect(FrameKind kind, int width) {
  if (kind != FrameKind::shell) return {};
  constexpr int kWidth = 28, kMargin = 4;  // at 96 dpi
  const int buttonWidth = atDeviceDpi(kWidth), margin = atDeviceDpi(kMargin);
  return {width - margin - buttonWidth, margin, width - margin, captionHeight(kind) - margin};
}

RECT menuBarRect(FrameKind kind, int width, int height) {
  if (kind != FrameKind::shell) return {};
  return {0, height - atDeviceDpi(kShellBarHeight), width, height};
}

RECT keyboardButtonRect(FrameKind kind, int width, int height) {
  if (kind != FrameKind::shell) return {};
  constexpr int kWidth = 32, kMargin = 3;  // at 96 dpi
  const int buttonWidth = atDeviceDpi(kWidth), margin = atDeviceDpi(kMargin);
  const RECT menu = menuBarRect(kind, width, height);
  const int left = (width - buttonWidth) / 2;
  return {left, menu.top + margin, left + buttonWidth, menu.bottom - margin};
}

RECT dialogWindowRect(const DialogTemplate& dialog, DialogBaseUnits base, int screenWidth, int screenHeight) {
  const FrameKind kind = frameKindOf(dialog.style, dialog.exStyle);
  if (kind == FrameKind::shell) return {0, 0, screenWidth, screenHeight};
  const int width = dialogUnitsToPixelsX(dialog.cx, base);
  const int height = dialogUnitsToPixelsY(dialog.cy, base) + captionHeight(kind);
  POINT at{dialogUnitsToPixelsX(dialog.x, base), dialogUnitsToPixelsY(dialog.y, base)};
  if ((dialog.style & DS_CENTER) != 0) at = {(screenWidth - width) / 2, (screenHeight - height) / 2};
  return {at.x, at.y, at.x + width, at.y + height};
}

}  // namespace device::dialogs
