/*
 * Keeps the ten best in a ScoreStore. The constructor reads the table once. enter and rename each
 * take the store's hold, read the table afresh, change it and write it back, so a game that
 * another process wrote in between is kept. Text that cannot be read or parsed sets bad_, empties
 * the copy in memory and is never written over. Each kind of problem is told on err only once.
 */
#include "frontend/table_keeper.h"

#include "frontend/file_store.h"
#include "platform/atomic_file.h"

namespace kv {

namespace {

// What the prompt offers a player who never gave a name.
constexpr const char* kFirstName = "Piloto";

}  // namespace

std::string default_table_path() {
  return state_file("table");
}

std::unique_ptr<ScoreStore> table_file_store(const std::string& table_path,
                                             const std::string& best_path) {
  // read() refuses any text longer than kMaxTableBytes, so the extra byte lets an oversized file
  // show up as too large instead of arriving cut off at the limit.
  return file_store(table_path, kMaxTableBytes + 1, best_path);
}

TableKeeper::TableKeeper(std::unique_ptr<ScoreStore> store, std::ostream& err,
                         std::optional<int> old_best)
    : store_(std::move(store)), err_(err), old_best_(old_best) {
  if (store_) read();
}

void TableKeeper::tell_once(bool& told, const std::string& text) {
  if (told) return;
  told = true;
  err_ << "korvalen: " << text << '\n';
}

std::string TableKeeper::offered_name() const {
  return table_.last_name.empty() ? kFirstName : table_.last_name;
}

TableKeeper::Read TableKeeper::read() {
  std::string text;
  std::string why;
  switch (store_->load(text)) {
    case ScoreStore::Load::Missing:
      // Not yet a table: the best score of before stands in it.
      if (old_best_ && *old_best_ > 0 && table_.empty()) {
        TableEntry old;
        old.points = *old_best_;
        table_.insert(std::move(old));
      }
      return Read::Missing;
    case ScoreStore::Load::Failed:
      why = "cannot read the score table (" + text + ")";
      break;
    case ScoreStore::Load::Ok:
      if (text.size() > kMaxTableBytes) {
        why = "damaged score table (larger than " + std::to_string(kMaxTableBytes >> 20) + " MB)";
        break;
      }
      try {
        table_ = parse_table(text);
        return Read::Ok;
      } catch (const TableError& e) {
        why = std::string("damaged score table (") + e.what() + ")";
      }
      break;
  }
  bad_ = true;
  table_ = ScoreTable{};
  tell_once(told_bad_, store_->name() + ": " + why + "; it is left as it is and no table is kept");
  return Read::Bad;
}

void TableKeeper::write() {
  if (const std::string where = store_->save(format_table(table_)); !where.empty())
    tell_once(told_unwritable_,
              "cannot keep the score table in " + where + "; playing on without it");
}

std::optional<std::size_t> TableKeeper::enter(TableEntry game) {
  // Any name the caller set is replaced here with the offered one; rename gives the chosen name
  // later.
  if (!keeping() || game.points <= 0) return std::nullopt;
  game.name = offered_name();
  // The hold lasts until return, so the read, insert and write form one step for every process
  // sharing the store.
  const std::unique_ptr<ScoreStore::Hold> held = store_->hold();
  // Another game may have written since: add to what is there now.
  if (read() == Read::Bad) return std::nullopt;
  const std::optional<std::size_t> place = table_.insert(std::move(game));
  if (place) write();
  return place;
}

bool TableKeeper::rename(const TableEntry& game, const std::string& name) {
  const std::string kept = normalised_name(name);
  if (kept.empty() || !keeping()) return false;
  const std::unique_ptr<ScoreStore::Hold> held = store_->hold();
  if (read() == Read::Bad) return false;
  table_.last_name = kept;
  // If another game has since pushed this one out, find gives none. Only last_name changes, and it
  // is still written.
  if (const auto at = table_.find(game)) table_[*at].name = kept;
  write();
  return true;
}

}  // namespace kv
