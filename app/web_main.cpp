// Korvalen in a browser tab. main() builds the game and returns; from then on
// the page's events and one timer drive it. A game is played through the same
// front end as on the desktop (pause, playing again, the best score and the
// ten best, kept in the page's storage), and recorded as the desktop records
// it, so that korvalen-sim and a board replay it to the same points. With
// ?demo=FILE, or ?watch=N for an entry of the ten best, the page plays a
// korvalen-sim script instead, without the front end, and prints the
// simulator's lines on the console.
#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>

#include "app/project1.h"
#include "app/web_results.h"
#include "demo/demo_backend.h"
#include "demo/script.h"
#include "demo/script_input.h"
#include "demo/tracer.h"
#include "frontend/best_score.h"
#include "frontend/front_end.h"
#include "frontend/front_window.h"
#include "frontend/local_storage_score.h"
#include "frontend/table_keeper.h"
#include "platform/text.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_page.h"
#include "platform/web/web_storage.h"
#include "playfield/unit1.h"

namespace {

using Script = std::deque<std::pair<kv::Micros, kv::InputEvent>>;

// Lines written to it reach the browser's console as warnings.
class ConsoleWarnings : public std::streambuf {
 protected:
  int overflow(int c) override {
    if (c == '\n') {
      kv::page::warn(line_);
      line_.clear();
    } else if (c != traits_type::eof()) {
      line_.push_back(static_cast<char>(c));
    }
    return traits_type::not_eof(c);
  }

 private:
  std::string line_;
};

// The game outlives main(): the runtime stays up for the page's callbacks.
std::unique_ptr<kv::WebBackend> backend;
ConsoleWarnings warnings_buffer;
std::ostream warnings(&warnings_buffer);
std::unique_ptr<kv::FrontEnd> front;  // none in a demo
std::unique_ptr<kv::BestScore> best;
std::unique_ptr<kv::TableKeeper> table;
// Above the front end, as on the desktop: the game's own time, whole
// milliseconds that never pass the instant the loop asked for.
std::unique_ptr<demo::DemoBackend> recorder;
std::unique_ptr<Project1> project;
std::unique_ptr<demo::Tracer> tracer;
bool results_told = false;

std::string rank_text() {
  return kv::cp1252_to_utf8(project->ResultsRankText());
}

void tell_results() {
  const kv::PageResults r{.points = project->unit1.segundos,
                          .rank = rank_text(),
                          .script = recorder->recorded(),
                          .place = front->entered(),
                          .name = table->offered_name(),
                          .table = table->keeping() ? &table->table() : nullptr};
  kv::page::show_results(kv::results_json(r));
}

// A fresh game, as at the program's start; false when its files fail.
bool create_game() {
  project.reset();
  if (recorder) recorder->begin_game();
  kv::Backend& seen = recorder ? static_cast<kv::Backend&>(*recorder)
                      : front  ? static_cast<kv::Backend&>(*front)
                               : *backend;
  project = std::make_unique<Project1>(seen);
  if (recorder) recorder->watch(project->Application);
  try {
    project->Create();
  } catch (const std::exception& e) {
    backend->show_fatal(e.what());
    project.reset();
    return false;
  }
  results_told = false;
  if (front)
    front->begin_game(
        project->Form1->Port(), project->Form2->Port(), [] { return project->unit1.segundos; },
        best.get(), table.get(), rank_text, [] { return recorder->recorded(); });
  return true;
}

kv::Micros next_due() {
  if (!project || project->Application.Terminated()) return kv::kNever;
  const kv::Micros due = project->Application.NextDue();
  if (recorder) return front->deadline_for(recorder->inner_deadline(due));
  return front ? front->deadline_for(due) : due;
}

// A browser that woke the page late (a busy tab, a slow phone) is owed
// ticks: each at an instant of its own, as the simulator's clock has them,
// for a few milliseconds at a time, and then the browser has its turn.
void catch_up(kv::TApplication& app) {
  constexpr double kSliceMs = 8;
  const double until = emscripten_get_now() + kSliceMs;
  while (!app.Terminated() && next_due() <= backend->now() && emscripten_get_now() < until)
    app.ProcessInstant();
  // Input that came at an instant given to the ticks gets one of its own
  // now, rather than waiting for the next key to wake the loop.
  for (int i = 0; i < 4 && !app.Terminated() && backend->input_pending(); ++i) app.ProcessInstant();
}

void instant() {
  if (!project) return;
  kv::TApplication& app = project->Application;
  app.ProcessInstant();
  if (recorder) catch_up(app);
  if (front && app.Terminated() && front->play_again()) {
    // The old windows leave the canvas before the new field takes it.
    if (create_game()) {
      kv::page::game_started();
      project->Application.Start();
    }
    return;
  }
  // The results screen has come up: the page shows its part beside it.
  if (front && !results_told && !project->Form1) {
    results_told = true;
    tell_results();
  }
  if (!tracer || tracer->ended) return;
  if (app.Terminated())
    tracer->end(app.Now() / 1000, "closed");
  else if (tracer->handed_over)
    tracer->end(app.Now() / 1000, "results");
}

void start() {
  if (front) kv::page::game_started();
  project->Application.Start();
  backend->drive(instant, next_due);
}

// The page's loader puts the script named by ?demo= here before main().
constexpr const char* kDemoFile = "/demo.script";

// The inputs of the entry of the ten best that ?watch=N names, if any; an
// entry that cannot be watched is said in the page.
std::optional<std::string> watched_script(const std::string& number) {
  kv::LocalStorageScore store(kv::LocalStorageScore::kTableKey);
  std::string text, why;
  switch (store.load(text)) {
    case kv::ScoreStore::Load::Missing:
      why = "no table is kept in " + store.name();
      break;
    case kv::ScoreStore::Load::Failed:
      why = store.name() + ": " + text;
      break;
    case kv::ScoreStore::Load::Ok:
      try {
        if (auto script = kv::entry_script(kv::parse_table(text), number, why)) return script;
      } catch (const kv::TableError& e) {
        why = store.name() + ": " + e.what();
      }
      break;
  }
  backend->show_fatal("?watch=" + number + ": " + why);
  return std::nullopt;
}

// The demo's input at the instants korvalen-sim would give it; none when
// there is no demo or it is unreadable (said in the page).
std::optional<Script> read_demo(bool& trace) {
  std::string name = kv::page::query("demo");
  std::istringstream watched;
  std::ifstream file;
  std::istream* in = &file;
  if (const std::string number = kv::page::query("watch"); !number.empty()) {
    const std::optional<std::string> script = watched_script(number);
    if (!script) return std::nullopt;
    watched.str(*script);
    in = &watched;
    name = "?watch=" + number;
  } else {
    file.open(kDemoFile);
    if (!file) return std::nullopt;
  }
  std::vector<demo::ScriptEvent> events;
  try {
    demo::Script script = demo::parse_script(*in);
    events = std::move(script.events);
    trace = std::find(script.args.begin(), script.args.end(), "--trace") != script.args.end();
  } catch (const demo::ScriptError& e) {
    backend->show_fatal(name + ": " + e.what());
    return std::nullopt;
  }
  const std::vector<kv::TimedInput> input = demo::script_input(events);
  return Script(input.begin(), input.end());
}

}  // namespace

// The page's on-screen arrows, for touch screens: exactly the arrow key-downs.
extern "C" EMSCRIPTEN_KEEPALIVE void korvalen_key(int virtual_key) {
  if (backend) backend->key(virtual_key);
}

// A click or tap on the game, and a key the page held while it loaded.
extern "C" EMSCRIPTEN_KEEPALIVE void korvalen_tap() {
  if (backend) backend->tap();
}
extern "C" EMSCRIPTEN_KEEPALIVE void korvalen_key_down(int key_code, const char* code) {
  if (backend) backend->key_down(key_code, code);
}

// The name the page's own field gives the game just ended (UTF-8), for the
// ten best; false when the game did not enter them or the name is no name.
extern "C" EMSCRIPTEN_KEEPALIVE int korvalen_name(const char* name) {
  if (!front || !project || !front->give_name(name)) return 0;
  tell_results();
  return 1;
}

int main() {
  backend = std::make_unique<kv::WebBackend>();
  bool trace = false;
  std::optional<Script> scripted = read_demo(trace);
  if (!scripted) {
    // A page cannot end itself, so the results screen offers only another game.
    // The name comes from the page's own text field, which a phone's own
    // keyboard can type into and which also names a game sent to a board.
    const kv::FrontEnd::Options options{
        .again = true, .quit = false, .touch = kv::page::touch_screen(), .name_outside = true};
    front = std::make_unique<kv::FrontEnd>(*backend, options,
                                           [](bool paused) { backend->pause_sound(paused); });
    front->on_mute(kv::page::toggle_mute);
    best = std::make_unique<kv::BestScore>(std::make_unique<kv::LocalStorageScore>(), warnings);
    table = std::make_unique<kv::TableKeeper>(
        std::make_unique<kv::LocalStorageScore>(kv::LocalStorageScore::kTableKey), warnings,
        best->best());
    recorder =
        std::make_unique<demo::DemoBackend>(*front, demo::DemoBackend::KeepEveryGame{}, nullptr);
    backend->on_away([](bool hidden) { front->set_away(hidden); });
  }
  if (!create_game()) return 1;
  if (scripted) {
    backend->play_script(std::move(*scripted));
    tracer = std::make_unique<demo::Tracer>(*project, trace);
    project->Application.SetObserver(tracer.get());
    start();
    return 0;
  }
  // The field shows at once, still; the clock and the theme wait for a
  // gesture, since the browser lets no sound out before one.
  kv::TForm& field = *project->Form1;
  field.Invalidate(kv::Rect::of(0, 0, field.ClientWidth(), field.ClientHeight()));
  field.Update();
  // Presenting the form's picture puts the front end's captions, if any, on
  // the page's window, which is not on the canvas yet.
  auto* window = static_cast<kv::FrontWindow*>(field.Port());
  const kv::Rect all = kv::Rect::of(0, 0, field.ClientWidth(), field.ClientHeight());
  window->present(std::span<const kv::Rect>(&all, 1));
  backend->preview(window->inner());
  backend->on_first_gesture(start);
  return 0;
}
