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
  canvas.drawText(caption, text, gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS,
                  kBarText, gdi::Font::systemBold());
}

// A piece of the keyboard button's picture, given in pixels of its 32 x 20 at
// 96 dpi.
RECT keyboardPiece(const RECT& button, int left, int top, int right, int bottom) {
  return {button.left + atDeviceDpi(left), button.top + atDeviceDpi(top), button.left + atDeviceDpi(right),
          button.top + atDeviceDpi(bottom)};
}

// A small keyboard: two rows of keys and a space bar.
void paintKeyboardButton(gdi::Canvas& canvas, const RECT& button) {
  const RECT body = keyboardPiece(button, 5, 4, 26, 16);
  canvas.fillRect(body, kBackground);
  canvas.frameRect(body, kBorder, atDeviceDpi(1));
  for (const int top : {6, 9}) {
    for (int left = 7; left < 24; left += 3) {
      canvas.fillRect(keyboardPiece(button, left, top, left + 2, top + 2), kBorder);
    }
  }
  canvas.fillRect(keyboardPiece(button, 10, 12, 20, 14), kBorder);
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
  paintKeyboardButton(canvas, keyboardButtonRect(kind, width, height));
}

}  // namespace device::dialogs
