// The colours every standard control draws with.
#pragma once

#include "platform/gfx/canvas.h"

namespace device::controls::colors {

inline constexpr gdi::COLORREF kWindow = gdi::RGB(255, 255, 255);
inline constexpr gdi::COLORREF kText = gdi::RGB(0, 0, 0);
inline constexpr gdi::COLORREF kGrayText = gdi::RGB(128, 128, 128);
inline constexpr gdi::COLORREF kButtonFace = gdi::RGB(192, 192, 192);
inline constexpr gdi::COLORREF kHighlight = gdi::RGB(0, 0, 128);
inline constexpr gdi::COLORREF kHighlightText = gdi::RGB(255, 255, 255);
inline constexpr gdi::COLORREF kFrame = gdi::RGB(128, 128, 128);
inline constexpr gdi::COLORREF kLight = gdi::RGB(255, 255, 255);
inline constexpr gdi::COLORREF kShadow = gdi::RGB(128, 128, 128);
inline constexpr gdi::COLORREF kDarkShadow = gdi::RGB(0, 0, 0);
inline constexpr gdi::COLORREF kScrollTrack = gdi::RGB(224, 224, 224);

}  // namespace device::controls::colors
