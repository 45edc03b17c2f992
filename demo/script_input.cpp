/*
 * Converts script events, in order, into the loop's timed input, with no window attached to any
 * event.
 */
#include "demo/script_input.h"

namespace demo {

std::vector<kv::TimedInput> script_input(std::span<const ScriptEvent> events) {
  using K = kv::InputEvent::Kind;
  std::vector<kv::TimedInput> out;
  out.reserve(events.size());
  for (const ScriptEvent& ev : events) {
    // Milliseconds to Micros: 250 ms becomes 250000. Even kMaxMs times 1000 fits in 64 bits.
    const kv::Micros at = ev.ms * 1000;
    switch (ev.kind) {
      case ScriptEvent::Kind::Key:
        out.push_back({at, {K::Key, nullptr, ev.key}});
        break;
      case ScriptEvent::Kind::Activate:
        out.push_back({at, {K::Deactivate, nullptr, 0}});
        out.push_back({at, {K::Activate, nullptr, 0}});
        break;
      case ScriptEvent::Kind::Close:
        out.push_back({at, {K::Close, nullptr, 0}});
        break;
    }
  }
  return out;
}

}  // namespace demo
