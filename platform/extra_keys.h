// Virtual-key codes of the inputs the desktop front end keeps for itself.
// The codes are the desktop's own; none of them ever reaches a form.
#pragma once

namespace kv {

inline constexpr int kVkPause = 19;
inline constexpr int kVkPadA = 0xC3;      // a game controller's A button
inline constexpr int kVkPadStart = 0xCF;  // its Start (menu) button
// A click or tap on a window (the desktop's code for the left mouse button).
inline constexpr int kVkPointer = 0x01;

}  // namespace kv
