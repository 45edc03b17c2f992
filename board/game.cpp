/*
 * Reads a submitted script and replays it on a fresh headless game until the playing field is
 * freed, then reads points and rank off the results screen. Each replay builds its own backend and
 * project, bounds its run by game time and this thread's CPU time, and turns every failure into a
 * Refusal carrying an HTTP status.
 */
#include "board/game.h"

#include <algorithm>
#include <ctime>
#include <sstream>

#include "app/project1.h"
#include "board/refusal.h"
#include "demo/script_input.h"
#include "platform/headless/headless_backend.h"
#include "platform/text.h"
#include "playfield/unit1.h"
#include "results/unit2.h"

namespace board {
namespace {

// The game hands over to the results screen by freeing the playing field.
class HandOver : public kv::AppObserver {
 public:
  explicit HandOver(const Project1& p) : p_(p) {}
  void OnFormFreed(const kv::TForm& form) override {
    // Counts as the hand-over when the freed form is the playing field, or once Form1 is already
    // null.
    if (&form == static_cast<const kv::TForm*>(p_.Form1) || !p_.Form1) happened = true;
  }
  bool happened = false;

 private:
  const Project1& p_;
};

std::chrono::nanoseconds thread_cpu() {
  timespec ts{};
  // CPU time of this thread only, so replays running on other threads do not count against this
  // one's max_cpu.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

}  // namespace

demo::Script read_game(std::string_view text, const GameLimits& limits) {
  std::istringstream in{std::string(text)};
  demo::Script script;
  try {
    script = demo::parse_script(in);
  } catch (const demo::ScriptError& e) {
    throw Refusal(400, std::string("the script is not a game: ") + e.what());
  }
  if (script.events.size() > limits.max_events)
    throw Refusal(413,
                  "the script holds more than " + std::to_string(limits.max_events) + " events");
  return script;
}

std::string canonical_script(const demo::Script& script) {
  std::string out;
  for (const demo::ScriptEvent& ev : script.events) out += demo::script_line(ev);
  return out;
}

Outcome replay(const demo::Script& script, const GameLimits& limits) {
  const auto cpu_start = thread_cpu();
  kv::HeadlessBackend backend(false);
  for (const auto& [at, ev] : demo::script_input(script.events)) backend.inject(at, ev);
  Project1 project(backend);
  project.Create();
  HandOver hand_over(project);
  project.Application.SetObserver(&hand_over);

  kv::TApplication& app = project.Application;
  // The game-time limit in microseconds: the default 1,800,000 ms becomes 1,800,000,000, compared
  // below with the next timer or input due.
  const kv::Micros until = limits.max_game_ms * 1000;
  app.Start();
  for (unsigned instants = 0; !hand_over.happened; ++instants) {
    if (std::min(app.NextDue(), backend.next_input()) > until)
      throw Refusal(422, "the game does not end within " +
                             std::to_string(limits.max_game_ms / 60000) + " minutes of play");
    app.ProcessInstant();
    if (app.Terminated()) throw Refusal(422, "the game was closed before its end");
    // Checked every 4096 instants, starting with the first, so clock_gettime is not paid on every
    // instant.
    if (instants % 4096 == 0 && thread_cpu() - cpu_start > limits.max_cpu)
      throw Refusal(422, "the game takes too long to replay");
  }
  Outcome out;
  // The results screen's points label as text; std::stoi throws if the caption does not start with
  // a number.
  out.points = std::stoi(project.Form2->Label3->Caption());
  out.rank = kv::cp1252_to_utf8(project.Form2->Label8->Caption());
  out.end_ms = app.Now() / 1000;
  return out;
}

}  // namespace board
