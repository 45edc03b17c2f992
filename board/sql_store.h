// The board's queries, written once for both databases: SQLite takes
// PostgreSQL's $1-style parameters, and every value goes in bound as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/store.h"

namespace board {

class SqlStore : public Store {
 public:
  Entry add(const NewGame& game, bool& added) override;
  std::vector<Entry> top(int limit) override;
  std::optional<Entry> find(std::int64_t id) override;
  std::optional<std::string> script(std::int64_t id) override;

 protected:
  using Row = std::vector<std::string>;
  // One statement with its parameters bound, every column of every row as
  // text; throws StoreError.
  virtual std::vector<Row> exec(std::string_view sql, const std::vector<std::string>& params) = 0;
};

// Everything but the key column, which each database spells its own way.
inline constexpr std::string_view kColumns =
    "name TEXT NOT NULL, points INTEGER NOT NULL, rank TEXT NOT NULL, "
    "script TEXT NOT NULL, digest TEXT NOT NULL UNIQUE, date TEXT NOT NULL";
inline constexpr std::string_view kBoardIndex =
    "CREATE INDEX IF NOT EXISTS games_by_place ON games (points DESC, id)";

}  // namespace board
