#include "demo/demo_backend.h"

#include <algorithm>

#include "demo/script_input.h"

namespace demo {

namespace {

constexpr Micros kMs = 1000;

Micros whole_ms_up(Micros t) {
  return t == kv::kNever ? kv::kNever : (t + kMs - 1) / kMs * kMs;
}

}  // namespace

DemoBackend::DemoBackend(Backend& inner, std::ostream* out, const std::vector<ScriptEvent>& script)
    : BackendLayer(inner), out_(out), recording_(out != nullptr), script_(script_input(script)) {}

DemoBackend::DemoBackend(Backend& inner, KeepEveryGame, std::ostream* out)
    : BackendLayer(inner), out_(out), recording_(true) {}

void DemoBackend::begin_game() {
  recorded_.clear();
  next_ = 0;
  origin_ = -1;
  now_ = 0;
  input_open_ = true;
}

void DemoBackend::wait_until(Micros deadline) {
  // Logical zero is the loop's first wait: everything before it (loading,
  // the first frame, the first activation) happens at instant 0, as it does
  // on the simulator's clock.
  if (origin_ < 0) origin_ = inner_.now();
  deadline = due(deadline);
  if (deadline != kv::kNever)
    inner_.wait_until(origin_ + deadline);
  else
    inner_.wait_until(kv::kNever);
  const Micros real = (inner_.now() - origin_) / kMs * kMs;
  // After an instant given to the ticks, input waits for a later
  // millisecond: at the ticks' own it would replay before them, since the
  // simulator hands an instant's input over first.
  const Micros earliest = input_open_ ? now_ : now_ + kMs;
  if (real >= deadline || earliest >= deadline) {
    // Due (or behind): this instant belongs to the ticks; input waits for
    // an instant of its own.
    now_ = deadline;
    input_open_ = false;
  } else {
    now_ = std::max(earliest, real);
    input_open_ = true;
  }
}

Micros DemoBackend::due(Micros deadline) const {
  if (!recording_ && next_ < script_.size()) deadline = std::min(deadline, script_[next_].first);
  return whole_ms_up(deadline);
}

Micros DemoBackend::inner_deadline(Micros deadline) const {
  if (origin_ < 0) return 0;
  deadline = due(deadline);
  return deadline == kv::kNever ? kv::kNever : origin_ + deadline;
}

bool DemoBackend::next_scripted(InputEvent& ev) {
  if (next_ >= script_.size() || script_[next_].first > now_) return false;
  ev = script_[next_++].second;
  return true;
}

bool DemoBackend::poll(InputEvent& ev) {
  using K = InputEvent::Kind;
  if (!recording_) {
    if (next_scripted(ev)) return true;
    // The keyboard and the focus belong to the demo; closing stays the player's.
    while (input_open_ && inner_.poll(ev))
      if (ev.kind == K::Close || ev.kind == K::Quit) return true;
    return false;
  }
  if (!input_open_ || !inner_.poll(ev)) return false;
  record(ev);
  return true;
}

void DemoBackend::record(const InputEvent& ev) {
  using K = InputEvent::Kind;
  ScriptEvent line{.ms = now_ / kMs};
  switch (ev.kind) {
    case K::Key:
      line.key = ev.key;
      break;
    case K::Activate: {
      // Only an activation the game has not had already runs its handler.
      const kv::TForm* active = app_ ? app_->ActiveForm() : nullptr;
      if (active && active->Port() == ev.window) return;
      line.kind = ScriptEvent::Kind::Activate;
      break;
    }
    case K::Deactivate:
    case K::Text:
      return;  // nothing the game does depends on either
    case K::Close:
    case K::Quit:
      line.kind = ScriptEvent::Kind::Close;
      break;
  }
  const std::string text = script_line(line);
  recorded_ += text;
  // Written at once: a demo cut short by a crash or a kill keeps what was
  // played, in the new file beside the name it never took.
  if (out_) *out_ << text << std::flush;
}

}  // namespace demo
