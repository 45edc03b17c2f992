/*
 * Implements every Store operation once over exec, each a fixed SQL text with $n parameters passed
 * as strings, so each database only supplies exec. add inserts or looks up the duplicate by
 * digest, then reads the entry back through find, which also computes its place.
 */
#include "board/sql_store.h"

namespace board {
namespace {

constexpr std::string_view kInsert =
    "INSERT INTO games (name, points, rank, script, digest, date) "
    "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (digest) DO NOTHING RETURNING id";
constexpr std::string_view kByDigest = "SELECT id FROM games WHERE digest = $1";
// A place counts the games ahead: more points, or as many and earlier.
constexpr std::string_view kEntry =
    "SELECT id, name, points, rank, date, 1 + (SELECT COUNT(*) FROM games b WHERE "
    "b.points > g.points OR (b.points = g.points AND b.id < g.id)) FROM games g WHERE id = $1";
// Same order as kEntry's count: points descending, then lower id first, so the nth row here has
// the place find gives it.
constexpr std::string_view kTop =
    "SELECT id, name, points, rank, date FROM games ORDER BY points DESC, id LIMIT $1";
constexpr std::string_view kScript = "SELECT script FROM games WHERE id = $1";

Entry entry_of(const std::vector<std::string>& row, int place) {
  Entry e;
  e.id = std::stoll(row.at(0));
  e.name = row.at(1);
  e.points = std::stoi(row.at(2));
  e.rank = row.at(3);
  e.date = row.at(4);
  // find's rows carry a sixth column with the computed place; top's have five and take their
  // position in the list instead.
  e.place = row.size() > 5 ? std::stoi(row[5]) : place;
  return e;
}

}  // namespace

Entry SqlStore::add(const NewGame& game, bool& added) {
  const auto inserted = exec(kInsert, {game.name, std::to_string(game.points), game.rank,
                                       game.script, game.digest, iso8601_now()});
  added = !inserted.empty();
  // On a digest conflict RETURNING gives no row, so the existing id is looked up by digest; if
  // that row is gone too, the entry is reported vanished.
  const auto id = added ? inserted : exec(kByDigest, {game.digest});
  if (id.empty()) throw StoreError("the game's entry vanished as it was written", false);
  if (auto e = find(std::stoll(id.front().at(0)))) return *e;
  throw StoreError("the game's entry vanished as it was written", false);
}

std::vector<Entry> SqlStore::top(int limit) {
  std::vector<Entry> out;
  for (const Row& row : exec(kTop, {std::to_string(limit)}))
    out.push_back(entry_of(row, static_cast<int>(out.size()) + 1));
  return out;
}

std::optional<Entry> SqlStore::find(std::int64_t id) {
  const auto rows = exec(kEntry, {std::to_string(id)});
  if (rows.empty()) return std::nullopt;
  return entry_of(rows.front(), 0);
}

std::optional<std::string> SqlStore::script(std::int64_t id) {
  const auto rows = exec(kScript, {std::to_string(id)});
  if (rows.empty()) return std::nullopt;
  return rows.front().at(0);
}

}  // namespace board
