/*
 * Reads a script of timed input, one event a line. Text after '#' is dropped and the rest is split
 * into words. A blank line is skipped but still counted. Each event is a time in milliseconds,
 * never before the previous event's, then an event name, and for "key" a code. Any bad line throws
 * ScriptError with its 1-based number.
 */
#include "tools/sim/script.h"

#include <charconv>
#include <sstream>

#include "platform/keys.h"

namespace sim {

namespace {

bool parse_number(const std::string& s, std::int64_t max, std::int64_t& out) {
  // The digit loop rejects signs and spaces, and at most 18 digits always fit in int64, so
  // from_chars cannot overflow.
  if (s.empty() || s.size() > 18) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out <= max;
}

constexpr std::int64_t kMaxMs = 1'000'000'000'000;  // well beyond any game

}  // namespace

std::vector<ScriptEvent> parse_script(std::istream& in) {
  std::vector<ScriptEvent> events;
  std::string raw;
  int line_no = 0;
  // Equal times pass the check below, so several events at one millisecond keep their order in the
  // file.
  std::int64_t last = 0;
  while (std::getline(in, raw)) {
    ++line_no;
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    ScriptEvent ev;
    ev.line = line_no;
    if (!parse_number(w[0], kMaxMs, ev.ms))
      throw ScriptError(line_no, "time '" + w[0] + "' is not a non-negative whole number of ms");
    if (ev.ms < last)
      throw ScriptError(line_no, "time " + w[0] + " goes back before " + std::to_string(last));
    if (w.size() < 2) throw ScriptError(line_no, "no event after the time");
    const std::string& name = w[1];
    // want is how many words the event uses; "100 key 13 x" has want 3, so w[3] "x" is rejected.
    std::size_t want = 2;
    if (name == "up") {
      ev.key = kv::VK_UP;
    } else if (name == "down") {
      ev.key = kv::VK_DOWN;
    } else if (name == "left") {
      ev.key = kv::VK_LEFT;
    } else if (name == "right") {
      ev.key = kv::VK_RIGHT;
    } else if (name == "key") {
      want = 3;
      std::int64_t code = 0;
      if (w.size() < 3) throw ScriptError(line_no, "key needs a virtual-key code");
      if (!parse_number(w[2], 65535, code))
        throw ScriptError(line_no, "key code '" + w[2] + "' is not a number from 0 to 65535");
      ev.key = static_cast<int>(code);
    } else if (name == "activate") {
      ev.kind = ScriptEvent::Kind::Activate;
    } else if (name == "close") {
      ev.kind = ScriptEvent::Kind::Close;
    } else {
      throw ScriptError(line_no, "unknown event '" + name + "'");
    }
    if (w.size() > want) throw ScriptError(line_no, "unexpected '" + w[want] + "' after the event");
    last = ev.ms;
    events.push_back(ev);
  }
  return events;
}

}  // namespace sim
