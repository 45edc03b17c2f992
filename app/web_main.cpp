// Korvalen in a browser tab. main() builds the game and returns; from then on
// the page's events and one timer drive it. A game is played through the same
// front end as on the desktop (pause, playing again, the best score, kept in
// the page's storage). With ?demo=FILE the page plays a korvalen-sim script
// instead, without the front end, and prints the simulator's lines on the
// console.
#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <streambuf>
#include <string>

#include "app/project1.h"
#include "demo/script.h"
#include "demo/script_input.h"
#include "demo/tracer.h"
#include "frontend/best_score.h"
#include "frontend/front_end.h"
#include "frontend/front_window.h"
#include "frontend/local_storage_score.h"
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
std::unique_ptr<Project1> project;
std::unique_ptr<demo::Tracer> tracer;

// A fresh game, as at the program's start; false when its files fail.
bool create_game() {
  project = std::make_unique<Project1>(front ? static_cast<kv::Backend&>(*front) : *backend);
  try {
    project->Create();
  } catch (const std::exception& e) {
    backend->show_fatal(e.what());
    project.reset();
    return false;
  }
  if (front)
    front->begin_game(
        project->Form1->Port(), project->Form2->Port(), [] { return project->unit1.segundos; },
        best.get());
  return true;
}

void instant() {
  if (!project) return;
  kv::TApplication& app = project->Application;
  app.ProcessInstant();
  if (front && app.Terminated() && front->play_again()) {
    // The old windows leave the canvas before the new field takes it.
    project.reset();
    if (create_game()) project->Application.Start();
    return;
  }
  if (!tracer || tracer->ended) return;
  if (app.Terminated())
    tracer->end(app.Now() / 1000, "closed");
  else if (tracer->handed_over)
    tracer->end(app.Now() / 1000, "results");
}

kv::Micros next_due() {
  if (!project || project->Application.Terminated()) return kv::kNever;
  const kv::Micros due = project->Application.NextDue();
  return front ? front->deadline_for(due) : due;
}

void start() {
  if (front) kv::page::game_started();
  project->Application.Start();
  backend->drive(instant, next_due);
}

// The page's loader puts the script named by ?demo= here before main().
constexpr const char* kDemoFile = "/demo.script";

// The demo's input at the instants korvalen-sim would give it; none when
// there is no demo or it is unreadable (said in the page).
std::optional<Script> read_demo(bool& trace) {
  std::ifstream in(kDemoFile);
  if (!in) return std::nullopt;
  const std::string name = kv::page::query("demo");
  std::vector<demo::ScriptEvent> events;
  try {
    demo::Script script = demo::parse_script(in);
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

int main() {
  backend = std::make_unique<kv::WebBackend>();
  bool trace = false;
  std::optional<Script> scripted = read_demo(trace);
  if (!scripted) {
    // A page cannot end itself, so the results screen offers only another game.
    const kv::FrontEnd::Options options{
        .again = true, .quit = false, .touch = kv::page::touch_screen()};
    front = std::make_unique<kv::FrontEnd>(*backend, options,
                                           [](bool paused) { backend->pause_sound(paused); });
    front->on_mute(kv::page::toggle_mute);
    best = std::make_unique<kv::BestScore>(std::make_unique<kv::LocalStorageScore>(), warnings);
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
