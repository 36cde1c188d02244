// The message box: a text, a caption and an OK button.
#pragma once

#include <string>

#include "platform/dialogs/dialog_codes.h"
#include "platform/ui/dialog_template.h"

namespace device::dialogs {

// Shows the box modally over `owner` (null: no owner) and returns IDOK once
// the user has closed it, 0 when it could not be shown; MB_OK is the only
// type. Windows paint only on the thread that owns the screen, so a call from
// another thread has the box shown by the thread of `owner`, or of the
// application's main window, while the caller waits; without such a window
// the calling thread runs the box itself.
int messageBox(HWND owner, const std::u16string& text, const std::u16string& caption, unsigned type);

// The box's template: the text wrapped to nearly the screen's width above a
// centred OK button that is the default button.
DialogTemplate messageBoxTemplate(const std::u16string& text, const std::u16string& caption);

namespace detail {
// Asks a dialog's thread to show a message box for another thread; lParam
// points to a MessageBoxRequest. A number from the range each window class
// keeps for itself.
inline constexpr UINT kShowMessageBox = 0x7F10;
LRESULT showMessageBoxRequest(LPARAM request);
}  // namespace detail

}  // namespace device::dialogs
