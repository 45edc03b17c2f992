// The command line: one table of options and one parser, in the GNU style
// (--name VALUE, --name=VALUE, unambiguous abbreviations, -- ends the options).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

struct Options {
  int scale = 0;  // 0: chosen from the display
  bool fullscreen = false;
  std::optional<std::string> data_dir;
  std::optional<std::string> record_demo;
  std::optional<std::string> play_demo;
  bool autopause = false;  // losing the focus pauses the game
  bool no_save = false;    // keep no best score
  int watch = 0;           // 1 to 10: watch that game of the ten best again; 0: none
};

struct OptionRow {
  const char* name;   // without the leading "--"
  char letter;        // a one-letter form, or 0
  const char* value;  // the value's name in the help, or nullptr for a switch
  const char* help;
  // Stores the value; returns what is wrong with it, or an empty string.
  std::string (*apply)(Options& o, std::string_view value);
};

std::span<const OptionRow> option_table();

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, TenBest, Error };
  Action action = Action::Run;
  Options options;
  std::string error;  // for Error: names the option and what is wrong
};

ParsedCommandLine parse_command_line(std::span<const char* const> args);

std::string usage_line(std::string_view program);
std::string help_text(std::string_view program);

}  // namespace kv
