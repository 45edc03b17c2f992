// The checks the simulator makes before any game runs: every output can be
// written, every script can be read to its end. Its command line is the one
// demo/replay_options.h reads.
#pragma once

#include <optional>
#include <string>

#include "demo/replay_options.h"

namespace sim {

// That each output's folder exists and can be written, and that its name says
// what it holds. Throws UsageError naming the option and the file.
void check_outputs(const demo::ReplayOptions& o);

// That the script named (or standard input, for "-") is something read to an
// end: a regular file, a pipe or a terminal. Throws UsageError.
void check_script_source(const std::optional<std::string>& path);

}  // namespace sim
