// The checks the simulator makes before any game runs: every output can be
// written, every script can be read to its end. Its command line is the one
// demo/replay_options.h reads.
#pragma once

#include <optional>
#include <string>

#include "demo/replay_options.h"

namespace sim {

// What --help prints.
std::string help_text();

// What the command line asks for instead of a run: --help (-h) or --version
// (-V), the first of them winning over everything after it, as in the game.
enum class Answer { None, Help, Version };
// The answer and where it stands; the words before it still make a run's
// command line, to be checked.
Answer answer_asked(const std::vector<std::string>& args, std::size_t& at);

// That each output's folder exists and can be written, and that its name says
// what it holds. Throws UsageError naming the option and the file.
void check_outputs(const demo::ReplayOptions& o);

// That the script named (or standard input, for "-") is something read to an
// end: a regular file, a pipe or a terminal. Throws UsageError.
void check_script_source(const std::optional<std::string>& path);

}  // namespace sim
