/*
 * Reads and writes the script format. parse_script pulls bytes straight from the stream's buffer
 * through read_line, splits each line into words and checks them against the limits and the event
 * words, throwing ScriptError at the first bad line. script_line and script_header write events in
 * the same words. parse_number and time_range are shared with the option parser, so times are
 * refused alike in both.
 */
#include "demo/script.h"

#include <ios>

#include "platform/printable.h"

namespace demo {

namespace {

// A read failure thrown as std::ios_base::failure becomes a ReadError carrying its error code's
// message, kept apart from a bad script.
int next_byte(std::streambuf& in) {
  try {
    return in.sbumpc();
  } catch (const std::ios_base::failure& e) {
    throw ReadError(e.code().message());
  }
}

// One line without its end into `line`; false once the input is over.
bool read_line(std::streambuf& in, std::string& line, int line_no) {
  line.clear();
  // `any` turns true after the first byte, so input ending right after a newline gives no extra
  // empty line, while a last line without a newline is still returned.
  for (bool any = false;; any = true) {
    const int c = next_byte(in);
    if (c == std::char_traits<char>::eof()) return any;
    if (c == '\n') return true;
    // Checked before appending, so a line may hold exactly kMaxLineBytes bytes; one more byte
    // throws instead of growing the string.
    if (line.size() == kMaxLineBytes)
      throw ScriptError(line_no,
                        "longer than " + std::to_string(kMaxLineBytes) + " bytes; is it a script?");
    line.push_back(static_cast<char>(c));
  }
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits on is_space bytes; runs of them, and leading or trailing ones, make no empty words.
std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) w.emplace_back(s.substr(start, i - start));
  }
  return w;
}

std::string quoted(std::string_view s) {
  return "'" + kv::printable(s) + "'";
}

int event_key(std::string_view name) {
  for (const KeyWord& k : kKeyWords)
    if (k.word == name) return k.vk;
  return -1;
}

std::string_view key_word(int vk) {
  for (const KeyWord& k : kKeyWords)
    if (k.vk == vk) return k.word;
  return {};
}

}  // namespace

Number parse_number(std::string_view s, std::int64_t max, std::int64_t& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos)
    return Number::NotANumber;
  // Drops leading zeros but keeps one digit: "000" becomes "0" and "007" becomes "7". Without
  // this, a long run of zeros would be refused as too large.
  s.remove_prefix(std::min(s.find_first_not_of('0'), s.size() - 1));
  if (s.size() > 18) return Number::TooLarge;  // 10^18 - 1 still fits in 63 bits
  std::int64_t v = 0;
  for (const char c : s) v = v * 10 + (c - '0');
  // Eighteen digits cannot overflow, so the value is built whole before it is compared with max.
  if (v > max) return Number::TooLarge;
  out = v;
  return Number::Ok;
}

std::string time_range() {
  return "times run from 0 to " + std::to_string(kMaxMs) + " ms";
}

Script parse_script(std::istream& in) {
  Script script;
  std::streambuf* buf = in.rdbuf();
  if (!buf) return script;
  std::string raw;
  std::int64_t last = 0;
  // The count is checked after a line is read, so a script of exactly kMaxLines lines passes.
  for (int line_no = 1; read_line(*buf, raw, line_no); ++line_no) {
    if (line_no > kMaxLines)
      throw ScriptError(line_no, "a script holds at most " + std::to_string(kMaxLines) + " lines");
    // #!args is taken before the '#' stripping below, which would erase it; on any later line it
    // is refused.
    if (raw.starts_with("#!args")) {
      if (line_no != 1) throw ScriptError(line_no, "#!args is read only on the first line");
      script.args = words_of(std::string_view(raw).substr(6));
      continue;
    }
    // Everything from '#' on is a comment, so a line holding only a comment or spaces is skipped
    // and is not an event.
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    const std::vector<std::string> w = words_of(raw);
    if (w.empty()) continue;
    // Checked before pushing: the line that would be event kMaxEvents + 1 throws.
    if (script.events.size() == kMaxEvents)
      throw ScriptError(line_no,
                        "a script holds at most " + std::to_string(kMaxEvents) + " events");
    ScriptEvent ev;
    ev.line = line_no;
    switch (parse_number(w[0], kMaxMs, ev.ms)) {
      case Number::Ok:
        break;
      case Number::NotANumber:
        throw ScriptError(line_no,
                          "time " + quoted(w[0]) + " is not a whole number of ms; " + time_range());
      case Number::TooLarge:
        throw ScriptError(line_no, "time " + quoted(w[0]) + " is out of range; " + time_range());
    }
    // Equal times pass, so several events may share one instant; only going back is refused.
    // `last` starts at 0.
    if (ev.ms < last)
      throw ScriptError(line_no, "time " + w[0] + " goes back before " + std::to_string(last));
    if (w.size() < 2) throw ScriptError(line_no, "no event after the time");
    const std::string& name = w[1];
    // `want` is how many words the event takes; any more throw below, e.g. "10 up x" is refused,
    // naming 'x'.
    std::size_t want = 2;
    // The words of kKeyWords are tried first; the general forms follow.
    if (const int key = event_key(name); key >= 0) {
      ev.key = key;
    } else if (name == "key") {
      want = 3;
      std::int64_t code = 0;
      if (w.size() < 3) throw ScriptError(line_no, "key needs a virtual-key code");
      if (parse_number(w[2], 65535, code) != Number::Ok)
        throw ScriptError(line_no, "key code " + quoted(w[2]) + " is not a number from 0 to 65535");
      ev.key = static_cast<int>(code);
    } else if (name == "activate") {
      ev.kind = ScriptEvent::Kind::Activate;
    } else if (name == "close") {
      ev.kind = ScriptEvent::Kind::Close;
    } else {
      throw ScriptError(line_no, "unknown event " + quoted(name));
    }
    if (w.size() > want)
      throw ScriptError(line_no, "unexpected " + quoted(w[want]) + " after the event");
    last = ev.ms;
    script.events.push_back(ev);
  }
  return script;
}

std::string script_header(std::string_view program, std::string_view version) {
  std::string words;
  // Each key word, each followed by '|', then the general forms, so the header lists every word a
  // script may hold.
  for (const KeyWord& k : kKeyWords) words.append(k.word).append("|");
  return "# " + std::string(program) + " " + std::string(version) + " demo: <ms> " + words +
         "key <code>|activate|close\n";
}

std::string script_line(const ScriptEvent& ev) {
  std::string line = std::to_string(ev.ms) + ' ';
  switch (ev.kind) {
    case ScriptEvent::Kind::Key:
      // A key with a word in kKeyWords is written by name; any other key is written as "key" and
      // its code.
      if (const std::string_view w = key_word(ev.key); !w.empty())
        line += w;
      else
        line += "key " + std::to_string(ev.key);
      break;
    case ScriptEvent::Kind::Activate:
      line += "activate";
      break;
    case ScriptEvent::Kind::Close:
      line += "close";
      break;
  }
  return line + '\n';
}

}  // namespace demo
