// The device's virtual-key codes that the viewer names itself. Letters and
// digits are their upper-case ASCII codes.
#pragma once

#include <cstdint>

namespace lumivue::client {

inline constexpr std::uint8_t VK_BACK = 0x08;
inline constexpr std::uint8_t VK_TAB = 0x09;
inline constexpr std::uint8_t VK_RETURN = 0x0D;
inline constexpr std::uint8_t VK_SHIFT = 0x10;
inline constexpr std::uint8_t VK_CONTROL = 0x11;
inline constexpr std::uint8_t VK_MENU = 0x12;
inline constexpr std::uint8_t VK_CAPITAL = 0x14;
inline constexpr std::uint8_t VK_ESCAPE = 0x1B;
inline constexpr std::uint8_t VK_SPACE = 0x20;
inline constexpr std::uint8_t VK_PRIOR = 0x21;
inline constexpr std::uint8_t VK_NEXT = 0x22;
inline constexpr std::uint8_t VK_END = 0x23;
inline constexpr std::uint8_t VK_HOME = 0x24;
inline constexpr std::uint8_t VK_LEFT = 0x25;
inline constexpr std::uint8_t VK_UP = 0x26;
inline constexpr std::uint8_t VK_RIGHT = 0x27;
inline constexpr std::uint8_t VK_DOWN = 0x28;
inline constexpr std::uint8_t VK_INSERT = 0x2D;
inline constexpr std::uint8_t VK_DELETE = 0x2E;
inline constexpr std::uint8_t VK_F1 = 0x70;

// The punctuation keys of a US keyboard.
inline constexpr std::uint8_t VK_OEM_1 = 0xBA;       // ; :
inline constexpr std::uint8_t VK_OEM_PLUS = 0xBB;    // = +
inline constexpr std::uint8_t VK_OEM_COMMA = 0xBC;   // , <
inline constexpr std::uint8_t VK_OEM_MINUS = 0xBD;   // - _
inline constexpr std::uint8_t VK_OEM_PERIOD = 0xBE;  // . >
inline constexpr std::uint8_t VK_OEM_2 = 0xBF;       // / ?
inline constexpr std::uint8_t VK_OEM_3 = 0xC0;       // ` ~
inline constexpr std::uint8_t VK_OEM_4 = 0xDB;       // [ {
inline constexpr std::uint8_t VK_OEM_5 = 0xDC;       // \ |
inline constexpr std::uint8_t VK_OEM_6 = 0xDD;       // ] }
inline constexpr std::uint8_t VK_OEM_7 = 0xDE;       // ' "

}  // namespace lumivue::client
