// What the desktop adds around the game: pause, playing again, the best score,
// the ten best with their names and the lines the results screen gains. It sits between the form
// library and the real back-end, so the forms see exactly the events they always saw and a paused
// game simply sees no time pass.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/best_score.h"
#include "frontend/name_prompt.h"
#include "frontend/score_table.h"
#include "frontend/table_keeper.h"
#include "platform/backend.h"
#include "platform/keys.h"

namespace kv {

class FrontWindow;

class FrontEnd : public BackendLayer {
 public:
  struct Options {
    bool autopause = false;    // losing the focus pauses too
    bool again = true;         // the results screen offers another game
    bool quit = true;          // Escape there ends the program (a page cannot end)
    bool escape_ends = false;  // Escape ends the program anywhere (a demo played)
    bool touch = false;        // the results screen's hint speaks of a tap, not Enter
    // The name of a game that enters the ten best comes from outside (the
    // page's own text field, through give_name), not from a prompt over the
    // results screen; until then the game is kept under the offered name.
    bool name_outside = false;
  };
  // `pause_sound` holds (true) and releases (false) every sound where it is.
  FrontEnd(Backend& inner, Options options, std::function<void(bool)> pause_sound = {});
  ~FrontEnd() override;

  // Tells which windows of the game now starting are the playing field and
  // the results screen; `points` gives the points once the results come up.
  // `best` may be null (nothing kept). With a `table`, a game whose points
  // enter it is kept there at once under the offered name, with `rank` (the
  // results screen's rank text, UTF-8) and `script` (the game's inputs as
  // script lines; none given: the game cannot be watched again), and the
  // player is asked for a name; the table shows under the points.
  void begin_game(WindowPort* field, WindowPort* results, std::function<int()> points,
                  BestScore* best, TableKeeper* table = nullptr,
                  std::function<std::string()> rank = {}, std::function<std::string()> script = {});
  // Names the game just entered in the table (UTF-8): what Enter on the
  // prompt does, and how the page hands over its text field's name. False
  // when no game was entered or the name is none (letters, digits and
  // spaces, up to 12).
  bool give_name(const std::string& name);
  // The game's place in the table (0 is the best), once its results are up.
  std::optional<std::size_t> entered() const { return entered_; }
  // True while the results screen asks for a name.
  bool naming() const { return prompt_.has_value(); }
  // Called with true when the name prompt wants typed text (Text events),
  // with false when it is done: the back-end turns its text input on and off.
  void on_text_input(std::function<void(bool)> fn) { text_input_ = std::move(fn); }
  // True once the player asked for another game on the results screen; the
  // game's loop has been told to end.
  bool play_again() const { return again_; }
  bool paused() const { return paused_; }
  // Called on M, which the game itself still receives (and ignores).
  void on_mute(std::function<void()> toggle) { toggle_mute_ = std::move(toggle); }
  // Holds the game just begun as a pause does, with a prompt over the field,
  // until the player's first key, which starts it and then reaches the game.
  void wait_for_player();
  bool waiting() const { return waiting_; }
  // The keyboard focus went to another program. The game itself learns of
  // it only when the focus comes back, as it always did.
  void focus_left();
  // The player cannot see the game (a hidden browser tab): it pauses, and
  // goes on when it can be seen again unless the player had paused it.
  void set_away(bool away);
  // The back-end's instant for a deadline on the game's clock; never while
  // paused, since no time passes for the game then.
  Micros deadline_for(Micros game_deadline) const {
    return paused_ || game_deadline == kNever ? kNever : game_deadline + lost_;
  }

  Micros now() override;
  void wait_until(Micros deadline) override;
  bool poll(InputEvent& ev) override;
  std::unique_ptr<WindowPort> create_window(const WindowSpec& desc) override;

 private:
  friend class FrontWindow;
  void forget(FrontWindow* w);
  void shown(FrontWindow* w);
  FrontWindow* front_of(WindowPort* inner) const;
  void set_paused(bool on);
  void hold_clock(bool on);
  // The first key of a game waiting for the player; false: the front end kept it.
  bool start_playing(InputEvent& ev);
  // Takes one event from the back-end; false when the front end kept it.
  bool pass(InputEvent& ev);
  // A key or a character for the name prompt; false when the front end kept it.
  bool prompt_input(InputEvent& ev);
  void end_prompt();
  // Lays the results screen's lines out again (best, table, prompt, hint).
  void show_results_notes();

  Options options_;
  std::function<void(bool)> pause_sound_;
  std::function<void()> toggle_mute_;
  std::vector<FrontWindow*> windows_;
  WindowPort* field_ = nullptr;
  WindowPort* results_ = nullptr;
  std::function<int()> points_;
  BestScore* best_ = nullptr;
  TableKeeper* table_ = nullptr;
  std::function<std::string()> rank_;
  std::function<std::string()> script_;
  std::function<void(bool)> text_input_;
  std::optional<int> record_;  // the best shown on the results screen
  bool beaten_ = false;
  TableEntry game_;  // as entered in the table
  std::optional<std::size_t> entered_;
  std::optional<NamePrompt> prompt_;
  bool results_up_ = false;
  bool again_ = false;
  bool paused_ = false;
  bool waiting_ = false;      // for the player's first key
  bool paused_away_ = false;  // by set_away, not by the player
  Micros paused_since_ = 0;   // on the back-end's clock
  Micros lost_ = 0;           // time spent paused, which the game never sees
  // Focus changes during a pause, handed on when it ends: at the same
  // instant of the game's time, since none passes while paused.
  std::deque<InputEvent> held_;
};

}  // namespace kv
