// The frame a dialog's window draws around its template's area.
//
// The shell's dialogs (WS_EX_CAPTIONOKBTN) fill the screen: the top bar
// with the caption and the "ok" button, the template's area, and the
// shell's menu bar at the bottom with the keyboard button in its middle. The
// bars are painted by the dialog's own window rather than being windows of
// their own, so that disabling a dialog disables its buttons too and a tap on
// a bar never moves activation or the focus.
// Other dialogs with WS_CAPTION get a caption bar and a border; the rest are
// just the template's area.
#pragma once

#include <string_view>

#include "platform/dialogs/dialog_units.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/window_types.h"

namespace device::dialogs {

enum class FrameKind { plain, captioned, shell };

FrameKind frameKindOf(UINT style, UINT exStyle);

// At 96 dpi; the bars are these heights scaled to the device's DPI.
inline constexpr int kShellBarHeight = 26;  // the top bar and the menu bar
inline constexpr int kCaptionBarHeight = 18;

// The height of the bar at the top; 0 for a plain dialog.
int captionHeight(FrameKind kind);
// Where the template's (0, 0) lies in the dialog's client area.
POINT contentOrigin(FrameKind kind);
// Client coordinates of a window `width` x `height`; empty rectangles when
// the frame has no such part.
RECT okButtonRect(FrameKind kind, int width);
RECT menuBarRect(FrameKind kind, int width, int height);
// The soft input panel's button, in the middle of the menu bar.
RECT keyboardButtonRect(FrameKind kind, int width, int height);

// The window's rectangle on a screen `screenWidth` x `screenHeight`: the
// whole screen for the shell's dialogs; otherwise the template's rectangle
// (centred with DS_CENTER) made taller by the caption bar.
RECT dialogWindowRect(const DialogTemplate& dialog, DialogBaseUnits base, int screenWidth, int screenHeight);

}  // namespace device::dialogs
