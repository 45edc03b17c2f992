// The simulator's command line, and the checks made before any game runs:
// every output can be written, every script can be read to its end.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

struct Options {
  std::optional<std::string> script;
  std::int64_t until_ms = 3'600'000;
  bool trace = false;
  std::map<std::int64_t, std::vector<std::string>> snapshots;
  std::optional<std::string> record;
  // Asked for instead of a run, as the game answers them.
  enum class Answer { None, Help, Version } answer = Answer::None;
};

// What --help prints.
std::string help_text();

// A bad command line: the simulator prints it with its usage and ends with 2.
class UsageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws UsageError.
Options parse_args(const std::vector<std::string>& args);

// That each output's folder exists and can be written, and that its name says
// what it holds. Throws UsageError naming the option and the file.
void check_outputs(const Options& o);

// That the script named (or standard input, for "-") is something read to an
// end: a regular file, a pipe or a terminal. Throws UsageError.
void check_script_source(const std::optional<std::string>& path);

}  // namespace sim
