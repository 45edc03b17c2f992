#include "frontend/front_end.h"

#include <algorithm>
#include <string>

#include "frontend/front_window.h"
#include "frontend/table_overlay.h"
#include "ui/look.h"

namespace kv {

namespace {

constexpr int kVkMute = 'M';

// Captions are Windows-1252, as the forms store theirs.
const char* const kPauseSign = "PAUSA";
const char* const kStartPrompt = "Pulsa una tecla para empezar";
const char* const kHint = "ENTER: otra partida \xB7 ESC: salir";
const char* const kHintEndOnly = "ESC: salir";
const char* const kHintAgainOnly = "ENTER: otra partida";
const char* const kHintTouch = "TOCA: otra partida";
const char* const kHintNaming = "ENTER: guardar el nombre \xB7 ESC: salir";
const char* const kHintNamingOnly = "ENTER: guardar el nombre";
const char* const kRecord =
    "R\xC9"
    "CORD ";
const char* const kNewRecord =
    "\xA1NUEVO R\xC9"
    "CORD!";

// Under the points, where the results screen shows only stars; beside them
// it would read as one caption with PUNTOS.
constexpr int kRecordLeft = 46;
constexpr int kRecordTop = 84;
constexpr int kHintBottomGap = 4;

bool is_pause_key(int vk) {
  return vk == 'P' || vk == VK_PAUSE || vk == VK_GAMEPAD_MENU;
}

// The keys that ask for another game count only as a fresh press: a key
// still held from the game would skip the results unseen.
bool asks_again(const InputEvent& ev) {
  return !ev.repeat && (ev.key == VK_RETURN || ev.key == VK_SPACE || ev.key == VK_GAMEPAD_A ||
                        ev.key == VK_LBUTTON);
}

// Large enough to be seen from across the room over a dimmed window.
CaptionOverlay pause_sign() {
  return CaptionOverlay(kPauseSign, kLabelFont, 6, 3);
}

}  // namespace

FrontEnd::FrontEnd(Backend& inner, Options options, std::function<void(bool)> pause_sound)
    : BackendLayer(inner), options_(options), pause_sound_(std::move(pause_sound)) {}

FrontEnd::~FrontEnd() = default;

void FrontEnd::begin_game(WindowPort* field, WindowPort* results, std::function<int()> points,
                          BestScore* best, TableKeeper* table, std::function<std::string()> rank,
                          std::function<std::string()> script) {
  field_ = field;
  results_ = results;
  points_ = std::move(points);
  best_ = best;
  table_ = table;
  rank_ = std::move(rank);
  script_ = std::move(script);
  record_.reset();
  beaten_ = false;
  entered_.reset();
  end_prompt();
  results_up_ = false;
  again_ = false;
  waiting_ = false;
  if (paused_) set_paused(false);
  held_.clear();
}

void FrontEnd::wait_for_player() {
  hold_clock(true);
  waiting_ = true;
  // The theme starts with the field, so it waits too.
  if (pause_sound_) pause_sound_(true);
}

bool FrontEnd::start_playing(InputEvent& ev) {
  waiting_ = false;
  hold_clock(false);
  if (pause_sound_) pause_sound_(false);
  if (field_) static_cast<FrontWindow*>(field_)->set_sign(std::nullopt);
  // Any focus change held meanwhile comes first, so the key meets the game
  // at its first instant. A pause key, the controller's A or a tap only
  // start it.
  if (is_pause_key(ev.key) || ev.key == VK_GAMEPAD_A || ev.key == VK_LBUTTON) return false;
  held_.push_back(ev);
  return false;
}

Micros FrontEnd::now() {
  return (paused_ ? paused_since_ : inner_.now()) - lost_;
}

void FrontEnd::wait_until(Micros deadline) {
  if (!paused_ && !held_.empty()) return;
  // While paused nothing of the game is due: only input can end the wait.
  inner_.wait_until(deadline_for(deadline));
}

std::unique_ptr<WindowPort> FrontEnd::create_window(const WindowSpec& desc) {
  auto w = std::make_unique<FrontWindow>(*this, inner_.create_window(desc), desc);
  windows_.push_back(w.get());
  return w;
}

void FrontEnd::forget(FrontWindow* w) {
  std::erase(windows_, w);
  if (field_ == w) field_ = nullptr;
  if (results_ == w) results_ = nullptr;
}

FrontWindow* FrontEnd::front_of(WindowPort* inner) const {
  for (FrontWindow* w : windows_)
    if (w->inner() == inner) return w;
  return nullptr;
}

void FrontEnd::shown(FrontWindow* w) {
  if (waiting_ && w == field_) {
    w->set_sign(CaptionOverlay(kStartPrompt, kLabelFont, 6));
  }
  if (w != results_ || results_up_) return;
  results_up_ = true;
  const int points = points_ ? points_() : 0;
  // The table first: a game killed between the two writes then leaves no
  // best without its entry, which a later run would take for the best of
  // before there was a table.
  if (table_ && table_->keeping() && table_->table().enters(points)) {
    game_ = TableEntry{};
    game_.points = points;
    if (rank_) game_.rank = rank_();
    game_.date = iso_date_now();
    if (script_) game_.script = script_();
    // Kept at once under the offered name: a window closed during the
    // prompt loses nothing.
    entered_ = table_->enter(game_);
    if (entered_ && !options_.name_outside) {
      prompt_.emplace(table_->offered_name());
      if (text_input_) text_input_(true);
    }
  }
  beaten_ = best_ && best_->offer(points);
  if (best_) record_ = best_->best();
  show_results_notes();
}

void FrontEnd::show_results_notes() {
  FrontWindow* w = static_cast<FrontWindow*>(results_);
  if (!w || !results_up_) return;
  std::vector<CaptionOverlay> notes;
  if (record_) {
    notes.emplace_back(kRecord + std::to_string(*record_), kLabelFont);
    notes.back().place(kRecordLeft, kRecordTop);
    if (beaten_) {
      notes.emplace_back(kNewRecord, kLabelFont);
      notes.back().place(kRecordLeft, kRecordTop + notes.front().height());
    }
  }
  if (table_ && table_->keeping() && !table_->table().empty())
    for (CaptionOverlay& c :
         table_overlay(table_->table(), entered_, prompt_ ? &*prompt_ : nullptr))
      notes.push_back(std::move(c));
  const char* again = options_.touch ? kHintTouch : kHintAgainOnly;
  const char* says =
      options_.again ? (options_.quit ? kHint : again) : (options_.quit ? kHintEndOnly : nullptr);
  if (prompt_) says = options_.quit ? kHintNaming : kHintNamingOnly;
  if (says) {
    CaptionOverlay hint(says, kLabelFont);
    hint.place((w->width() - hint.width()) / 2, w->height() - hint.height() - kHintBottomGap);
    notes.push_back(std::move(hint));
  }
  w->set_notes(std::move(notes));
}

bool FrontEnd::give_name(const std::string& name) {
  if (!entered_ || !table_) return false;
  if (!table_->rename(game_, name)) return false;
  // Found again in the table as it now stands: another game may have
  // moved it.
  entered_ = table_->table().find(game_);
  show_results_notes();
  return true;
}

void FrontEnd::end_prompt() {
  if (!prompt_) return;
  prompt_.reset();
  if (text_input_) text_input_(false);
}

bool FrontEnd::prompt_input(InputEvent& ev) {
  using K = InputEvent::Kind;
  if (ev.kind == K::Text) {
    if (prompt_->type(static_cast<char32_t>(ev.key))) show_results_notes();
    return false;
  }
  switch (ev.key) {
    case VK_BACK:
      prompt_->erase();
      show_results_notes();
      return false;
    case VK_RETURN:
    case VK_GAMEPAD_A:
      // Only a fresh press: Enter held from the game names nothing.
      if (ev.repeat || !give_name(prompt_->text())) return false;
      end_prompt();
      show_results_notes();
      return false;
    case VK_ESCAPE:
      // The game stays under the offered name; Escape then means what it
      // always means there.
      end_prompt();
      show_results_notes();
      return true;
    default:
      // Letters come as text too; as keys they are nobody's while naming.
      return false;
  }
}

void FrontEnd::hold_clock(bool on) {
  if (on == paused_) return;
  if (on)
    paused_since_ = inner_.now();
  else
    lost_ += inner_.now() - paused_since_;
  paused_ = on;
}

void FrontEnd::set_paused(bool on) {
  if (on == paused_ || waiting_) return;
  hold_clock(on);
  paused_away_ = false;
  if (pause_sound_) pause_sound_(on);
  for (FrontWindow* w : windows_) {
    w->set_dim(on && w->shown());
    if (on && w->shown())
      w->set_sign(pause_sign());
    else if (!on)
      w->set_sign(std::nullopt);
  }
}

void FrontEnd::focus_left() {
  if (options_.autopause) set_paused(true);
}

void FrontEnd::set_away(bool away) {
  if (away && !paused_) {
    set_paused(true);
    paused_away_ = true;
  } else if (!away && paused_away_) {
    set_paused(false);
  }
}

bool FrontEnd::poll(InputEvent& ev) {
  for (;;) {
    if (!paused_ && !held_.empty()) {
      ev = held_.front();
      held_.pop_front();
      return true;
    }
    if (!inner_.poll(ev)) return false;
    if (pass(ev)) return true;
  }
}

bool FrontEnd::pass(InputEvent& ev) {
  using K = InputEvent::Kind;
  if (ev.window) {
    // An event for a window of a game already over is nobody's.
    FrontWindow* w = front_of(ev.window);
    if (!w) return false;
    ev.window = w;
  }
  switch (ev.kind) {
    case K::Key: {
      if (options_.escape_ends && ev.key == VK_ESCAPE) {
        ev = {K::Quit, nullptr, 0};
        return true;
      }
      if (prompt_ && !paused_ && !prompt_input(ev)) return false;
      if (ev.key == kVkMute && toggle_mute_) toggle_mute_();
      if (waiting_) return start_playing(ev);
      if (is_pause_key(ev.key)) {
        set_paused(!paused_);
        return false;
      }
      const bool on_results = results_up_ && results_ && (!ev.window || ev.window == results_);
      if (on_results && !paused_) {
        if (options_.again && asks_again(ev)) {
          again_ = true;
          ev = {K::Quit, nullptr, 0};
          return true;
        }
        if (options_.quit && ev.key == VK_ESCAPE) {
          ev = {K::Close, results_, 0};
          return true;
        }
      }
      // A tap is the page's, never the game's: the forms were never clicked.
      return !paused_ && ev.key != VK_GAMEPAD_A && ev.key != VK_LBUTTON;
    }
    case K::Activate:
    case K::Deactivate:
      if (paused_) {
        held_.push_back(ev);
        return false;
      }
      return true;
    case K::Close:
    case K::Quit:
      return true;
    case K::Text:
      if (prompt_ && !paused_) prompt_input(ev);
      return false;
  }
  return true;
}

}  // namespace kv
