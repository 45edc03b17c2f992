// Every virtual-key code the game and its front end know, by name. The form
// library hands keys over in these codes (the old desktop's own), whatever the
// machine's codes are; letters and digits are their capitals' character codes
// ('A', '7'). The handlers compare against the arrows alone; the rest are
// passed on as they always were, or kept by the front end.
#pragma once

#include <cstdint>

namespace kv {

// A click or tap on a window (the code of the left mouse button).
inline constexpr std::uint16_t VK_LBUTTON = 0x01;
inline constexpr std::uint16_t VK_BACK = 8;
inline constexpr std::uint16_t VK_TAB = 9;
inline constexpr std::uint16_t VK_RETURN = 13;
inline constexpr std::uint16_t VK_SHIFT = 16;
inline constexpr std::uint16_t VK_CONTROL = 17;
inline constexpr std::uint16_t VK_MENU = 18;  // Alt
inline constexpr std::uint16_t VK_PAUSE = 19;
inline constexpr std::uint16_t VK_ESCAPE = 27;
inline constexpr std::uint16_t VK_SPACE = 32;
inline constexpr std::uint16_t VK_PRIOR = 33;  // Page Up
inline constexpr std::uint16_t VK_NEXT = 34;   // Page Down
inline constexpr std::uint16_t VK_END = 35;
inline constexpr std::uint16_t VK_HOME = 36;
inline constexpr std::uint16_t VK_LEFT = 37;
inline constexpr std::uint16_t VK_UP = 38;
inline constexpr std::uint16_t VK_RIGHT = 39;
inline constexpr std::uint16_t VK_DOWN = 40;
inline constexpr std::uint16_t VK_INSERT = 45;
inline constexpr std::uint16_t VK_DELETE = 46;
inline constexpr std::uint16_t VK_F1 = 112;  // F2 to F12 follow in order
inline constexpr std::uint16_t VK_F12 = 123;
// A game controller's buttons, which the front end keeps for itself.
inline constexpr std::uint16_t VK_GAMEPAD_A = 0xC3;
inline constexpr std::uint16_t VK_GAMEPAD_MENU = 0xCF;  // Start

}  // namespace kv
