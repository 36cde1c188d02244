#include "platform/dialogs/dialog_frame_paint.h"

#include "platform/core/dpi.h"
#include "platform/gfx/canvas.h"

namespace device::dialogs {
namespace {

constexpr gdi::COLORREF kBackground = gdi::RGB(0xFF, 0xFF, 0xFF);
constexpr gdi::COLORREF kBar = gdi::RGB(0x00, 0x00, 0x80);
constexpr gdi::COLORREF kBarText = gdi::RGB(0xFF, 0xFF, 0xFF);
constexpr gdi::COLORREF kMenuBar = gdi::RGB(0xC0, 0xC0, 0xC0);
constexpr gdi::COLORREF kMenuBarEdge = gdi::RGB(0x80, 0x80, 0x80);
constexpr gdi::COLORREF kBorder = gdi::RGB(0x00, 0x00, 0x00);
constexpr int kCaptionIndent = 4;  // at 96 dpi, as are the lines' widths of 1

void paintCaption(gdi::Canvas& canvas, const RECT& bar, int right, std::u16string_view caption) {
  canvas.fillRect(bar, kBar);
  const RECT text{bar.left + atDeviceDpi(kCaptionIndent), bar.top, right, bar.bottom};
  canvas.drawText(caption, text, gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS, kBarText,
                  gdi::Font::systemBold());
}

}  // namespace

void paintDialogFrame(gdi::Canvas& canvas, FrameKind kind, int width, int height, std::u16string_view caption) {
  canvas.fillRect({0, 0, width, height}, kBackground);
  if (kind == FrameKind::plain) return;
  const RECT bar{0, 0, width, captionHeight(kind)};
  if (kind == FrameKind::captioned) {
    paintCaption(canvas, bar, width - atDeviceDpi(kCaptionIndent), caption);
    canvas.frameRect({0, 0, width, height}, kBorder, atDeviceDpi(1));
    return;
  }
  const RECT ok = okButtonRect(kind, width);
  paintCaption(canvas, bar, ok.left - atDeviceDpi(kCaptionIndent), caption);
  canvas.frameRect(ok, kBarText, atDeviceDpi(1));
  canvas.drawText(u"ok", ok, gdi::DT_SINGLELINE | gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_NOPREFIX, kBarText,
                  gdi::Font::systemBold());
  const RECT menu = menuBarRect(kind, width, height);
  canvas.fillRect(menu, kMenuBar);
  canvas.fillRect({menu.left, menu.top, menu.right, menu.top + atDeviceDpi(1)}, kMenuBarEdge);
}

}  // namespace device::dialogs
