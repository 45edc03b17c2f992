// The ten best kept between runs over a ScoreStore (a file beside the best
// score on the desktop, the page's storage in a browser), with the rules the
// best score keeps too: every write re-reads the table under the store's hold
// and adds to what it finds, so two games ending together both stay; a table
// we cannot make sense of is told once and never written over.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "frontend/best_score.h"
#include "frontend/score_table.h"

namespace kv {

// $XDG_STATE_HOME/korvalen/table beside the best score (on Windows in the
// game's %APPDATA% folder); empty when there is no such folder.
std::string default_table_path();
inline constexpr const char* kNoTableFolder =
    "no folder for the score table (XDG_STATE_HOME and HOME name none)";
// The table's file, held under the best score's lock.
std::unique_ptr<ScoreStore> table_file_store(const std::string& table_path,
                                             const std::string& best_path);

class TableKeeper {
 public:
  // A null `store` keeps nothing (and keeping() is false). While no table
  // exists yet, `old_best` (the best score kept before there was a table)
  // stands in it as an entry with neither name nor inputs. Problems are told
  // once each on `err`, prefixed "korvalen: ".
  TableKeeper(std::unique_ptr<ScoreStore> store, std::ostream& err,
              std::optional<int> old_best = std::nullopt);

  // False with no store, or once the table was found damaged: games then
  // enter nothing and no name is asked for.
  bool keeping() const { return store_ && !bad_; }
  // As last read or written.
  const ScoreTable& table() const { return table_; }
  // The name the prompt offers: the last one given, else a pilot's.
  std::string offered_name() const;

  // Enters a finished game under offered_name() at once, so that it is kept
  // whatever comes next; its place, or none when it does not enter.
  std::optional<std::size_t> enter(TableEntry game);
  // Gives the game entered that name (normalised), kept for the next prompt.
  // False when the name is no name.
  bool rename(const TableEntry& game, const std::string& name);

 private:
  enum class Read { Missing, Ok, Bad };
  Read read();
  void write();
  void tell_once(bool& told, const std::string& text);

  std::unique_ptr<ScoreStore> store_;
  std::ostream& err_;
  std::optional<int> old_best_;
  ScoreTable table_;
  bool bad_ = false;
  bool told_bad_ = false;
  bool told_unwritable_ = false;
};

}  // namespace kv
