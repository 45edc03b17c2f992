// A submitted game replayed with the game's own code on the headless
// back-end, exactly as korvalen-sim plays a script to its results screen.
// What the board stores comes from here, never from the client.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "demo/script.h"

namespace board {

struct GameLimits {
  std::size_t max_events = 20'000;            // a key every 90 ms for 30 minutes
  std::int64_t max_game_ms = 30 * 60 * 1000;  // of game time, to the results screen
  std::chrono::milliseconds max_cpu{2000};    // of this thread's time per replay
};

struct Outcome {
  int points = 0;           // segundos, as the results screen shows them
  std::string rank;         // the rank text of the results screen, UTF-8
  std::int64_t end_ms = 0;  // when the results screen took over
};

// The script's events, read as korvalen-sim reads them; a Refusal for a bad
// script or one with too many events.
demo::Script read_game(std::string_view text, const GameLimits& limits);

// The same events, one line each: what the board keeps and compares, so that
// comments and spacing do not make a game new.
std::string canonical_script(const demo::Script& script);

// Plays the script to the results screen. Refuses a game closed before its
// end, one that outlasts max_game_ms and a replay that needs more CPU than
// max_cpu. Safe to call from several threads at once.
Outcome replay(const demo::Script& script, const GameLimits& limits);

}  // namespace board
