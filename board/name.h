// The name a player gives a game on the board.
#pragma once

#include <string>
#include <string_view>

namespace board {

inline constexpr int kMaxNameChars = 12;

// The name trimmed, with runs of spaces inside it made one. Letters and
// digits of ASCII and the Latin-1 letters (UTF-8), and spaces, up to
// kMaxNameChars of them; anything else is a Refusal.
std::string normalise_name(std::string_view utf8);

}  // namespace board
