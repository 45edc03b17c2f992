// The best score a player has reached, kept between runs as one line of text:
// in a small file on the desktop, in the page's storage in a browser. A crash
// or a kill at any instant leaves the old best or the new one, never a broken
// file; a value we cannot make sense of is left exactly as it is.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace kv {

// Where the line is kept. Each place fails in its own ways; the best score's
// rules (what a valid line is, never lowering another run's best, telling a
// problem once) are the same for all.
class ScoreStore {
 public:
  enum class Load { Missing, Ok, Failed };
  virtual ~ScoreStore() = default;
  // The whole line, newline and all. On Failed, `text` says why.
  virtual Load load(std::string& text) = 0;
  // Replaces the line whole or not at all; "" when done, else where it could
  // not be kept and why ("FOLDER (REASON)").
  virtual std::string save(const std::string& text) = 0;
  // Names the place in messages.
  virtual std::string name() const = 0;

  // Kept from before a read until after the replacement that follows it, so
  // that another game's better best cannot land in between and be written
  // over. A place only one game reaches at a time needs none.
  class Hold {
   public:
    virtual ~Hold() = default;
  };
  virtual std::unique_ptr<Hold> hold() { return nullptr; }
};

// $XDG_STATE_HOME/korvalen/best, else ~/.local/state/korvalen/best; empty when
// neither variable gives an absolute folder. On Windows, best in the game's
// folder under %APPDATA% (SDL's preference path).
std::string default_best_score_path();
// Told once at start when that path is empty.
inline constexpr const char* kNoStateFolder =
    "no folder for the best score (XDG_STATE_HOME and HOME name none); no best score is kept";

class BestScore {
 public:
  // An empty path keeps nothing: no best is read and none is written.
  // Problems are told once each on `err`, prefixed "korvalen: ".
  BestScore(std::string path, std::ostream& err);
  // Kept in `store`; null keeps nothing.
  BestScore(std::unique_ptr<ScoreStore> store, std::ostream& err);

  // The best before the game now being played, if one is known.
  std::optional<int> best() const { return best_; }

  // Takes a finished game's points; true when they beat the best (which is
  // then written, if it can be). Reads the file again first, under the
  // store's hold, so another instance's higher best is never overwritten.
  bool offer(int points);

 private:
  enum class Read { Missing, Ok, Bad };
  Read read(int& value);
  void tell_once(bool& told, const std::string& text);

  std::unique_ptr<ScoreStore> store_;
  std::ostream& err_;
  std::optional<int> best_;
  bool bad_ = false;  // damaged or unreadable: never replaced in this run
  bool told_bad_ = false;
  bool told_unwritable_ = false;
};

}  // namespace kv
