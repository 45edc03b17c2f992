// The name a player gives a game on the board: the rule the table on the
// desktop and in the page keeps (frontend/player_name.h), refused in words.
#pragma once

#include <string>
#include <string_view>

namespace board {

// The name trimmed, with runs of spaces inside it made one; a Refusal that
// says what is wrong for anything the rule does not take.
std::string normalise_name(std::string_view utf8);

}  // namespace board
