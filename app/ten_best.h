// The ten best as the command line reaches them: --watch takes one game's
// script from them, --ten-best lists them.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "frontend/score_table.h"

namespace kv {

enum class TenBestRead { Ok, Missing, Failed };

// Reads the table's file into `table`. Missing: no table is kept yet (`where`
// names the file). Failed: what is wrong was told on `err`, file named.
TenBestRead read_ten_best(ScoreTable& table, std::string& where, std::ostream& err);

// One line per game: place, name, points, rank, date, and whether it can be
// watched; names padded by letters, not bytes.
std::string ten_best_listing(const ScoreTable& table);

// --ten-best: the listing on `out`, the exit status.
int list_ten_best(std::ostream& out, std::ostream& err);

}  // namespace kv
