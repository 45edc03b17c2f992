// The ten best games a player has played, each with the name they gave it,
// its points, rank and date, and its inputs as a demo script, so that any of
// them can be watched again. The desktop keeps the table in a small text file
// beside the best score; the page keeps the same text in its storage.
//
// Why a text file and not a database: the same text serves the page's
// localStorage; the crash-safe replacement and the cross-process lock the
// best score uses already exist and are tested on Linux and Windows; no new
// library joins the Windows cross-build; and a player can read it.
//
// The text, UTF-8, one record a line:
//
//   korvalen table 1
//   last-name Ana%20María
//   entry 123 2026-12-13T13:55:57Z 45 Ana%20María Novato
//   0 key 16
//   ... (45 lines of the game's script, as korvalen-sim reads them)
//   entry 40 - - - -
//
// The first line names the format and its version. "last-name" (optional,
// at most once, before the entries) is the name the prompt offers next. An
// entry gives points, date (ISO 8601 in UTC, or "-"), how many script lines
// follow ("-": its inputs were never kept, it cannot be watched), name and
// rank ("-" when none). In a name or rank '%', spaces, control bytes and a
// lone "-" are written as %XX. Entries come best first; of equal points the
// earlier game comes first.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/player_name.h"

namespace kv {

inline constexpr std::size_t kTableSize = 10;
inline constexpr int kTableVersion = 1;
// Far beyond a long game's script; the store's reader stops there.
inline constexpr std::size_t kMaxTableBytes = 32u << 20;
inline constexpr std::size_t kMaxEntryLines = 100'000;

struct TableEntry {
  std::string name;  // UTF-8; empty for the best score kept before there was a table
  int points = 0;
  std::string rank;                   // the results screen's rank text, UTF-8
  std::string date;                   // "2026-12-13T13:55:57Z", or empty when unknown
  std::optional<std::string> script;  // its events, one script line each; none: not kept
  int script_line = 0;                // where the script began in the text it was read from

  bool watchable() const { return script.has_value(); }
  // The same game whatever its name: how a renamed entry is found again
  // after another game rewrote the table.
  bool same_game(const TableEntry& o) const {
    return points == o.points && rank == o.rank && date == o.date && script == o.script;
  }
};

class ScoreTable {
 public:
  const std::vector<TableEntry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const TableEntry& operator[](std::size_t i) const { return entries_[i]; }
  TableEntry& operator[](std::size_t i) { return entries_[i]; }

  // True when a game with these points would take a place: more than
  // nothing, and better than the tenth (an equal score stays out).
  bool enters(int points) const;
  // Puts the entry below every entry of equal or better points; its place
  // (0 is the best), or none when it does not enter.
  std::optional<std::size_t> insert(TableEntry entry);
  std::optional<std::size_t> find(const TableEntry& game) const;

  std::string last_name;  // what the name prompt offers; UTF-8

 private:
  std::vector<TableEntry> entries_;
};

// A table text that is not one: `line` is 1-based; what() reads
// "line N: what is wrong".
class TableError : public std::runtime_error {
 public:
  TableError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Throws TableError for anything that is not a table this program wrote.
ScoreTable parse_table(std::string_view text);
std::string format_table(const ScoreTable& table);

// "2026-12-13T13:55:57Z": the date of a game ending now.
std::string iso_date_now();

}  // namespace kv
