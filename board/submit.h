// "korvalen-board submit": one recorded game sent to a board from the
// command line.
#pragma once

#include "board/options.h"

namespace board {

// Prints the board's answer; 0 when the game is on the board, 1 when the
// board refused it, 2 when it could not be sent.
int submit(const SubmitOptions& opt);

}  // namespace board
