// Korvalen in a browser tab. main() builds the game and returns; from then on
// the page's events and one timer drive it. With ?demo=FILE the page plays a
// korvalen-sim script and prints the simulator's lines on the console.
#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

#include "app/project1.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_page.h"
#include "playfield/unit1.h"
#include "tools/sim/script.h"
#include "tools/sim/tracer.h"

namespace {

// The game outlives main(): the runtime stays up for the page's callbacks.
std::unique_ptr<kv::WebBackend> backend;
std::unique_ptr<Project1> project;
std::unique_ptr<sim::Tracer> tracer;

void instant() {
  kv::TApplication& app = project->Application;
  app.ProcessInstant();
  if (!tracer || tracer->ended) return;
  if (app.Terminated())
    tracer->end(app.Now() / 1000, "closed");
  else if (tracer->handed_over)
    tracer->end(app.Now() / 1000, "results");
}

void start() {
  kv::TApplication& app = project->Application;
  app.Start();
  backend->drive(instant, [&app] { return app.Terminated() ? kv::kNever : app.NextDue(); });
}

// The page's loader puts the script named by ?demo= here before main().
constexpr const char* kDemoFile = "/demo.script";

// Hands the demo's input to the back-end at the instants korvalen-sim would.
// False when there is no demo or it is unreadable (said in the page).
bool load_demo(bool& trace) {
  std::ifstream in(kDemoFile);
  if (!in) return false;
  const std::string name = kv::page::query("demo");
  std::vector<sim::ScriptEvent> events;
  try {
    sim::Script script = sim::parse_script(in);
    events = std::move(script.events);
    trace = std::find(script.args.begin(), script.args.end(), "--trace") != script.args.end();
  } catch (const sim::ScriptError& e) {
    backend->show_fatal(name + ": " + e.what());
    return false;
  }
  using K = kv::InputEvent::Kind;
  std::deque<std::pair<kv::Micros, kv::InputEvent>> script;
  for (const sim::ScriptEvent& ev : events) {
    const kv::Micros at = ev.ms * 1000;
    switch (ev.kind) {
      case sim::ScriptEvent::Kind::Key:
        script.push_back({at, {K::Key, nullptr, ev.key}});
        break;
      case sim::ScriptEvent::Kind::Activate:
        script.push_back({at, {K::Deactivate, nullptr, 0}});
        script.push_back({at, {K::Activate, nullptr, 0}});
        break;
      case sim::ScriptEvent::Kind::Close:
        script.push_back({at, {K::Close, nullptr, 0}});
        break;
    }
  }
  backend->play_script(std::move(script));
  return true;
}

}  // namespace

// The page's on-screen arrows, for touch screens: exactly the arrow key-downs.
extern "C" EMSCRIPTEN_KEEPALIVE void korvalen_key(int virtual_key) {
  if (backend) backend->key(virtual_key);
}

int main() {
  backend = std::make_unique<kv::WebBackend>();
  project = std::make_unique<Project1>(*backend);
  try {
    project->Create();
  } catch (const std::exception& e) {
    backend->show_fatal(e.what());
    return 1;
  }
  bool trace = false;
  if (load_demo(trace)) {
    tracer = std::make_unique<sim::Tracer>(*project, trace);
    project->Application.SetObserver(tracer.get());
    start();
    return 0;
  }
  // The field shows at once, still; the clock and the theme wait for a
  // gesture, since the browser lets no sound out before one.
  kv::TForm& field = *project->Form1;
  field.Invalidate({0, 0, field.ClientWidth(), field.ClientHeight()});
  field.Update();
  backend->preview(field.Port());
  backend->on_first_gesture(start);
  return 0;
}
