// Where the board keeps its games: SQLite in a file, or PostgreSQL shared by
// several board processes. The board is ordered by points, best first; of
// two games with the same points the earlier one keeps its place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace board {

struct Entry {
  std::int64_t id = 0;
  std::string name;
  int points = 0;
  std::string rank;
  std::string date;  // ISO 8601, UTC
  int place = 0;
};

struct NewGame {
  std::string name;
  int points = 0;
  std::string rank;
  std::string script;  // canonical
  std::string digest;  // of the script; one entry per script
};

// The database failed; `full` when it is out of room, so the game was not
// recorded and nothing of it was kept.
class StoreError : public std::runtime_error {
 public:
  StoreError(const std::string& what, bool full) : std::runtime_error(what), full_(full) {}
  bool full() const { return full_; }

 private:
  bool full_;
};

class Store {
 public:
  virtual ~Store() = default;
  // The game's entry once it is durable; if a game with the same script is
  // already there, that one, and `added` false.
  virtual Entry add(const NewGame& game, bool& added) = 0;
  virtual std::vector<Entry> top(int limit) = 0;
  virtual std::optional<Entry> find(std::int64_t id) = 0;
  virtual std::optional<std::string> script(std::int64_t id) = 0;
};

// "postgresql://..." (or "postgres://...") opens PostgreSQL, anything else
// is an SQLite file. Creates the table if it is missing.
std::unique_ptr<Store> open_store(const std::string& where);

// The current time as the board dates its entries.
std::string iso8601_now();

}  // namespace board
