// What dialogs answer and are told: their results, the message box types, the
// soft input panel preferences and the dialog manager's own messages.
#pragma once

#include <cstdint>

#include "platform/ui/window_types.h"

using INT_PTR = std::intptr_t;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

inline constexpr unsigned MB_OK = 0x0000;

// Soft input panel preferences.
inline constexpr int SIP_UP = 0;
inline constexpr int SIP_DOWN = 1;

// wParam: the control to focus when lParam is nonzero, otherwise 0 for the
// next tab stop and nonzero for the previous one.
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
// Answers MAKELONG(id, DC_HASDEFID) when the dialog has a default push button.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DC_HASDEFID = 0x534B;
