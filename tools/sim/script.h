// Scripts of timed input for the simulator: one event a line, "<ms> <event>".
// A script is read as a stream, a line at a time, with stated limits, so that
// no input (a device that never ends, a line without an end) can make the
// reader hang or grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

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

// Throws ScriptError naming the first bad line.
Script parse_script(std::istream& in);

// A whole number of ms from 0 to kMaxMs; leading zeros are allowed.
enum class Number { Ok, NotANumber, TooLarge };
Number parse_number(std::string_view s, std::int64_t max, std::int64_t& out);
// "times run from 0 to N ms", for every message about a time.
std::string time_range();

// `s` as it can be shown in a message: unprintable bytes as \xNN, and long
// texts cut short.
std::string printable(std::string_view s);

}  // namespace sim
