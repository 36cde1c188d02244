// Format flags of Canvas::drawText, with the device's values.
#pragma once

namespace device::gdi {

inline constexpr unsigned DT_TOP = 0x0000;
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;  // the block of lines centred in the rectangle's height
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;     // break lines between words to fit the width
inline constexpr unsigned DT_SINGLELINE = 0x0020;    // CR and LF do not break the line and draw nothing
inline constexpr unsigned DT_NOCLIP = 0x0100;        // ink may leave the rectangle (never the canvas' clip)
inline constexpr unsigned DT_NOPREFIX = 0x0800;      // "&" is an ordinary character
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;  // a line too wide ends in "..." within the width

}  // namespace device::gdi
