// What the page shows beside the results screen, as JSON: the game's points,
// rank and inputs (what the page sends to a board), and the ten best kept in
// the page's storage, so that any of them can be watched again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "frontend/score_table.h"

namespace kv {

struct PageResults {
  int points = 0;
  std::string rank;                  // UTF-8
  std::string script;                // the game's events, one script line each
  std::optional<std::size_t> place;  // in the table, 0 the best; none: not entered
  std::string name;                  // the name the table offers next
  const ScoreTable* table = nullptr;
};

std::string results_json(const PageResults& r);

// The inputs of the table's entry `number` (1 the best), for watching it;
// an empty optional and `why` when there is no such entry or it was kept
// without them.
std::optional<std::string> entry_script(const ScoreTable& table, const std::string& number,
                                        std::string& why);

}  // namespace kv
