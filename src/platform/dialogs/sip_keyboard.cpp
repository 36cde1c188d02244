#include "platform/dialogs/sip_keyboard.h"

#include <memory>
#include <mutex>
#include <string>

#include "platform/core/dpi.h"
#include "platform/dialogs/sip_layout.h"
#include "platform/dialogs/soft_input_panel.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_paint.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_tree.h"

namespace device::dialogs::detail {
namespace {

constexpr gdi::COLORREF kPanel = gdi::RGB(0xC0, 0xC0, 0xC0);
constexpr gdi::COLORREF kKey = gdi::RGB(0xFF, 0xFF, 0xFF);
constexpr gdi::COLORREF kKeyEdge = gdi::RGB(0x80, 0x80, 0x80);
constexpr gdi::COLORREF kLabel = gdi::RGB(0x00, 0x00, 0x00);

void press(std::uint8_t virtualKey, bool withShift) {
  if (withShift) input::keyEvent(VK_SHIFT, 0, 0, 0);
  input::keyEvent(virtualKey, 0, 0, 0);
  input::keyEvent(virtualKey, 0, input::KEYEVENTF_KEYUP, 0);
  if (withShift) input::keyEvent(VK_SHIFT, 0, input::KEYEVENTF_KEYUP, 0);
}

std::u16string labelOf(const SipKey& key, bool shift) {
  std::u16string label(key.label);
  if (shift && label.size() == 1 && label[0] >= u'a' && label[0] <= u'z')
    label[0] = static_cast<char16_t>(label[0] - u'a' + u'A');
  return label;
}

// A held shift shows as inverted shift keys and capital letters.
void paintKeyboard(HWND panel, bool shift) {
  const PaintTarget target = beginPaint(panel);
  if (target.surface == nullptr) return;
  gdi::Canvas canvas(*target.surface, target.origin, target.clip);
  const RECT client = clientRect(panel);
  canvas.fillRect(client, kPanel);
  // Between the keys and around their faces: one pixel at 96 dpi.
  const int gap = atDeviceDpi(1);
  for (const SipKey& key : sipKeys()) {
    const RECT r = sipKeyRect(key, client.right);
    const RECT face{r.left + gap, r.top + gap, r.right, r.bottom};
    const bool lit = shift && key.virtualKey == VK_SHIFT;
    canvas.fillRect(face, lit ? kLabel : kKey);
    canvas.frameRect(face, kKeyEdge, gap);
    canvas.drawText(labelOf(key, shift), face, gdi::DT_SINGLELINE | gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_NOPREFIX,
                    lit ? kKey : kLabel, gdi::Font::system());
  }
}

// Taps type on the way down; the panel never calls setFocus, so the focus
// stays with the control being typed into.
WindowProcedure makeKeyboard() {
  auto shift = std::make_shared<bool>(false);
  return [shift](HWND panel, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    switch (message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        const SipKey* key = sipKeyAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, clientRect(panel).right);
        if (key == nullptr) return 0;
        if (key->virtualKey == VK_SHIFT) {
          *shift = !*shift;
        } else {
          press(key->virtualKey, key->shifted || *shift);
          if (!*shift) return 0;
          *shift = false;
        }
        invalidateWindow(panel);
        return 0;
      }
      case WM_PAINT: paintKeyboard(panel, *shift); return 0;
      default: return defWindowProc(panel, message, wParam, lParam);
    }
  };
}

}  // namespace

void registerSipKeyboardClass() {
  static std::once_flag once;
  std::call_once(once, [] { registerWindowClass(kSipClassName, makeKeyboard); });
}

}  // namespace device::dialogs::detail
