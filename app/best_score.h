// The best score a player has reached, kept between runs in a small text file.
// A crash or a kill at any instant leaves the old best or the new one, never a
// broken file; a file we cannot make sense of is left exactly as it is.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace kv {

// $XDG_STATE_HOME/korvalen/best, else ~/.local/state/korvalen/best; empty when
// neither variable gives an absolute folder. On Windows, best in the game's
// folder under %APPDATA% (SDL's preference path).
std::string default_best_score_path();

class BestScore {
 public:
  // An empty path keeps nothing: no best is read and none is written.
  // Problems are told once each on `err`, prefixed "korvalen: ".
  BestScore(std::string path, std::ostream& err);

  // The best before the game now being played, if one is known.
  std::optional<int> best() const { return best_; }

  // Takes a finished game's points; true when they beat the best (which is
  // then written, if it can be). Reads the file again first, so another
  // instance's higher best is never overwritten.
  bool offer(int points);

 private:
  enum class Read { Missing, Ok, Bad };
  Read read(int& value);
  bool write(int value);
  void tell_once(bool& told, const std::string& text);

  std::string path_;
  std::ostream& err_;
  std::optional<int> best_;
  bool bad_ = false;  // damaged or unreadable: never replaced in this run
  bool told_bad_ = false;
  bool told_unwritable_ = false;
};

}  // namespace kv
