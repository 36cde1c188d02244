#include "platform/dialogs/message_box.h"

#include <algorithm>
#include <thread>

#include "platform/controls/control_messages.h"
#include "platform/core/dpi.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/dialog_units.h"
#include "platform/dialogs/modal_dialog.h"
#include "platform/gfx/draw_text_format.h"
#include "platform/gfx/screen.h"
#include "platform/gfx/text_layout.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_tree.h"

namespace device::dialogs {
namespace {

constexpr int kMargin = 7;  // dialog units
constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 14;
constexpr int kLineHeight = 8;
constexpr int kScreenMargin = 8;  // pixels left free on either side, at 96 dpi
constexpr int kMinimumWidth = 60;

struct MessageBoxRequest {
  HWND owner = nullptr;
  const std::u16string* text = nullptr;
  const std::u16string* caption = nullptr;
};

// Escape closes a box that has only an OK button as OK does.
INT_PTR boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && (wParam & 0xFFFF) == static_cast<WPARAM>(IDCANCEL)) {
    endDialog(box, IDOK);
    return 1;
  }
  return 0;
}

// IDOK, or 0 when the box could not be shown or WM_QUIT came first.
int runBox(HWND owner, const std::u16string& text, const std::u16string& caption) {
  return detail::runModal(messageBoxTemplate(text, caption), owner, boxProcedure, 0) == IDOK ? IDOK : 0;
}

}  // namespace

DialogTemplate messageBoxTemplate(const std::u16string& text, const std::u16string& caption) {
  const DialogBaseUnits base = systemBaseUnits();
  const int screenUnits = pixelsToDialogUnitsX(systemMetric(SM_CXSCREEN) - 2 * atDeviceDpi(kScreenMargin), base);
  const int width = std::max(screenUnits, kMinimumWidth);
  const int textWidth = width - 2 * kMargin;
  const auto lines =
      gdi::layoutText(text, gdi::DT_WORDBREAK, dialogUnitsToPixelsX(textWidth, base), gdi::Font::system()).lines.size();
  const int textHeight = static_cast<int>(lines) * kLineHeight;

  DialogTemplate box;
  box.cx = width;
  box.cy = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
  box.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_CENTER | DS_SETFONT;
  box.caption = caption;
  box.fontName = u"System";
  box.pointSize = 8;
  box.items = {
      {-1, u"STATIC", text, kMargin, kMargin, textWidth, textHeight, WS_CHILD | WS_VISIBLE | controls::SS_LEFT},
      {IDOK, u"BUTTON", u"OK", (width - kButtonWidth) / 2, kMargin + textHeight + kMargin, kButtonWidth, kButtonHeight,
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | controls::BS_DEFPUSHBUTTON},
  };
  return box;
}

namespace detail {

LRESULT showMessageBoxRequest(LPARAM request) {
  const auto* r = reinterpret_cast<const MessageBoxRequest*>(request);
  return runBox(r->owner, *r->text, *r->caption);
}

}  // namespace detail

int messageBox(HWND owner, const std::u16string& text, const std::u16string& caption, unsigned) {
  HWND host = owner != nullptr ? topLevelOf(owner) : applicationMainWindow();
  auto state = detail::dialogState(host);
  if (state != nullptr && state->thread != std::this_thread::get_id()) {
    MessageBoxRequest request{owner, &text, &caption};
    return static_cast<int>(sendMessage(host, detail::kShowMessageBox, 0, reinterpret_cast<LPARAM>(&request)));
  }
  return runBox(owner, text, caption);
}

}  // namespace device::dialogs
