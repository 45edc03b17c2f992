// Scripts of timed input, the game's demo format: one event a line,
// "<ms> <event>". korvalen-sim plays them, the desktop records and plays them
// as demos, the page plays them. A script is read as a stream, a line at a time, with stated
// limits, so that no input (a device that never ends, a line without an end) can make the reader
// hang or grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace demo {

// The words of the events that name a key; any other key is "key <code>".
struct KeyWord {
  std::string_view word;
  int vk;
};
inline constexpr KeyWord kKeyWords[] = {
    {"up", kv::VK_UP}, {"down", kv::VK_DOWN}, {"left", kv::VK_LEFT}, {"right", kv::VK_RIGHT}};

inline constexpr std::int64_t kMaxMs = 1'000'000'000'000;  // well beyond any game
inline constexpr std::size_t kMaxLineBytes = 4096;
inline constexpr int kMaxLines = 1'000'000;
inline constexpr std::size_t kMaxEvents = 100'000;

struct ScriptEvent {
  enum class Kind { Key, Activate, Close };
  std::int64_t ms = 0;
  Kind kind = Kind::Key;
  int key = 0;  // virtual-key code
  int line = 0;
};

struct Script {
  std::vector<ScriptEvent> events;
  // The words of a first line "#!args ...": options for the replay harness.
  std::vector<std::string> args;
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The input itself failed (a disk or a device), whatever the script holds.
class ReadError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws ScriptError naming the first bad line, ReadError when the stream
// reports a failed read by throwing (as a file stream does).
Script parse_script(std::istream& in);

// The first line of a recorded demo: a comment naming the program and the
// words a script may hold.
std::string script_header(std::string_view program, std::string_view version);
// One event as a line of a script, newline and all.
std::string script_line(const ScriptEvent& ev);

// A whole number of ms from 0 to kMaxMs; leading zeros are allowed.
enum class Number { Ok, NotANumber, TooLarge };
Number parse_number(std::string_view s, std::int64_t max, std::int64_t& out);
// "times run from 0 to N ms", for every message about a time.
std::string time_range();

}  // namespace demo
