// Demos in the real window. Wrapped around the desktop back-end, this keeps a
// logical clock of whole milliseconds that runs like korvalen-sim's virtual
// one: it never passes the next instant the loop asked for, so when the
// machine falls behind the loop catches up tick by tick instead of merging
// ticks, and input is only handed over at an instant of its own. Recording
// writes each event at the logical instant the loop handled it, as a
// korvalen-sim script; playing hands a script's events to the loop at their
// instants and passes on only the requests to close.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "demo/script.h"
#include "platform/application.h"
#include "platform/backend.h"

namespace demo {

using kv::Backend;
using kv::InputEvent;
using kv::Micros;

class DemoBackend : public kv::BackendLayer {
 public:
  // Records to `out` (one line per event) when it is given, else plays `script`.
  DemoBackend(Backend& inner, std::ostream* out, const std::vector<ScriptEvent>& script);
  // Records every game, each into a script of its own kept in memory (what
  // the ten best keep, to watch it again), and to `out` as well when given.
  struct KeepEveryGame {};
  DemoBackend(Backend& inner, KeepEveryGame, std::ostream* out);

  // The next game starts: the logical clock starts again from zero and the
  // game's script from nothing, as korvalen-sim starts each script.
  void begin_game();
  // The events recorded since the game began, one script line each.
  const std::string& recorded() const { return recorded_; }

  // The recorder asks the application whether an activation is news to it.
  void watch(const kv::TApplication& app) { app_ = &app; }

  // The inner clock's instant for a deadline on the logical one, for a loop
  // that the inner back-end runs by callbacks: the first instant, which
  // sets logical zero, is due at once.
  Micros inner_deadline(Micros deadline) const;

  Micros now() override { return now_; }
  void wait_until(Micros deadline) override;
  bool poll(InputEvent& ev) override;

 private:
  // The instant the loop runs next for `deadline`: a script's next event
  // may come first, and the clock keeps to whole milliseconds.
  Micros due(Micros deadline) const;
  bool next_scripted(InputEvent& ev);
  void record(const InputEvent& ev);

  std::ostream* out_;
  bool recording_;
  std::string recorded_;
  std::vector<kv::TimedInput> script_;
  std::size_t next_ = 0;
  const kv::TApplication* app_ = nullptr;
  Micros origin_ = -1;  // the inner clock's reading at logical zero
  Micros now_ = 0;
  // Real input may be handed over at this instant; true until the first
  // instant, since none has been given to the ticks yet.
  bool input_open_ = true;
};

}  // namespace demo
