// korvalen-sim's command line, which is also what the first line of a script,
// "#!args OPTIONS", may hold: the replay harness passes those words on, and
// both programs refuse a script whose words the simulator would not take.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace demo {

struct ReplayOptions {
  std::optional<std::string> script;
  std::int64_t until_ms = 3'600'000;
  bool trace = false;
  std::map<std::int64_t, std::vector<std::string>> snapshots;
  std::optional<std::string> record;
};

// A bad command line: the simulator prints it with its usage and ends with 2;
// the game refuses a demo whose "#!args" line holds one.
class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws UsageError.
ReplayOptions parse_replay_args(const std::vector<std::string>& args);

}  // namespace demo
