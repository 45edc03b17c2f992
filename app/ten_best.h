// The ten best as the command line reaches them: --watch takes one game's
// script from them, --ten-best lists them.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "frontend/score_table.h"

namespace kv {

// The table as a game would find it (the best score of before standing in
// it while there is none); none when it cannot be read, which was told on
// `err` with the file named.
std::optional<ScoreTable> kept_ten_best(std::ostream& err);

// One line per game: place, name, points, rank, date, and whether it can be
// watched; names padded by letters, not bytes.
std::string ten_best_listing(const ScoreTable& table);

// --ten-best: the listing on `out`, the exit status.
int list_ten_best(std::ostream& out, std::ostream& err);

}  // namespace kv
