#include "app/demo_backend.h"

#include <algorithm>

namespace kv {

namespace {

constexpr Micros kMs = 1000;

Micros whole_ms_up(Micros t) {
  return t == kNever ? kNever : (t + kMs - 1) / kMs * kMs;
}

const char* key_word(int vk) {
  switch (vk) {
    case 37:
      return "left";
    case 38:
      return "up";
    case 39:
      return "right";
    case 40:
      return "down";
    default:
      return nullptr;
  }
}

}  // namespace

DemoBackend::DemoBackend(Backend& inner, std::ostream* out, std::vector<sim::ScriptEvent> script)
    : BackendLayer(inner), out_(out), script_(std::move(script)) {}

void DemoBackend::wait_until(Micros deadline) {
  // Logical zero is the loop's first wait: everything before it (loading,
  // the first frame, the first activation) happens at instant 0, as it does
  // on the simulator's clock.
  if (origin_ < 0) origin_ = inner_.now();
  if (!out_ && next_ < script_.size()) deadline = std::min(deadline, script_[next_].ms * kMs);
  deadline = whole_ms_up(deadline);
  if (deadline != kNever)
    inner_.wait_until(origin_ + deadline);
  else
    inner_.wait_until(kNever);
  const Micros real = (inner_.now() - origin_) / kMs * kMs;
  if (real >= deadline) {
    // Due (or behind): this instant belongs to the ticks; input waits for
    // an instant of its own.
    now_ = deadline;
    input_open_ = false;
  } else {
    now_ = std::max(now_, real);
    input_open_ = true;
  }
}

bool DemoBackend::next_scripted(InputEvent& ev) {
  using K = InputEvent::Kind;
  if (next_ >= script_.size() || script_[next_].ms * kMs > now_) return false;
  const sim::ScriptEvent& s = script_[next_];
  switch (s.kind) {
    case sim::ScriptEvent::Kind::Key:
      ev = {K::Key, nullptr, s.key};
      break;
    case sim::ScriptEvent::Kind::Activate:
      // Two events, as the simulator gives them: away, then back.
      ev = {activation_half_sent_ ? K::Activate : K::Deactivate, nullptr, 0};
      activation_half_sent_ = !activation_half_sent_;
      if (activation_half_sent_) return true;
      break;
    case sim::ScriptEvent::Kind::Close:
      ev = {K::Close, nullptr, 0};
      break;
  }
  ++next_;
  return true;
}

bool DemoBackend::poll(InputEvent& ev) {
  using K = InputEvent::Kind;
  if (!out_) {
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
  std::ostream& o = *out_;
  const Micros ms = now_ / kMs;
  switch (ev.kind) {
    case K::Key:
      if (const char* w = key_word(ev.key))
        o << ms << ' ' << w << '\n';
      else
        o << ms << " key " << ev.key << '\n';
      break;
    case K::Activate: {
      // Only an activation the game has not had already runs its handler.
      const TForm* active = app_ ? app_->ActiveForm() : nullptr;
      if (!active || active->Port() != ev.window) o << ms << " activate\n";
      break;
    }
    case K::Deactivate:
      break;  // nothing the game does depends on it alone
    case K::Close:
    case K::Quit:
      o << ms << " close\n";
      break;
  }
  // A demo cut short by a crash or a kill keeps what was played.
  o.flush();
}

}  // namespace kv
