// The text the outbound connection is made to, made from the chooser's choice.
#pragma once

#include "platform/afx/afx_string.h"

inline constexpr int TARGET_OK = 0;
inline constexpr int TARGET_TOO_LONG = 1;  // does not fit with its port
inline constexpr int TARGET_NOT_TEXT = 2;  // cannot be written in the ANSI code page

inline constexpr int DEFAULT_VIEWER_PORT = 1024;

// Converts `text` to the ANSI code page into `target` (`capacity` bytes with
// the terminator) and appends ":1024" unless a ':' after the first character
// already names a port. On failure `target` is left as it was.
int MakeConnectTarget(const CString& text, char* target, int capacity);
