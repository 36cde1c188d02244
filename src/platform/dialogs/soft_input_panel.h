// The soft input panel: an on-screen keyboard that the program raises and
// lowers, drawn above the shell's menu bar. Tapping a key injects that key,
// so it reaches the focused control as a typed one would.
//
// The panel is a child of the dialog it serves rather than a top-level window
// of its own: the window system activates the top-level window under every
// tap, and a tap on the keyboard must leave the dialog active and its focus
// where it is. The panel never takes the focus.
#pragma once

#include "platform/ui/window_types.h"

namespace device::dialogs {

inline constexpr char16_t kSipClassName[] = u"SipKeyboard";

// SIP_UP shows the panel of `hwnd`'s top-level window (made on first use),
// SIP_DOWN hides it. False for other values or when there is no window.
bool sipPreference(HWND hwnd, int preference);

// The panel of `hwnd`'s top-level window, shown or not; null before the
// first SIP_UP.
HWND softInputPanel(HWND hwnd);

// The panel's place in its top-level window: full width, sipHeight() tall,
// resting on the menu bar (or on the bottom edge without one).
RECT softInputPanelRect(HWND topLevel);

}  // namespace device::dialogs
