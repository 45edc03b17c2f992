// The demo files the command line names: the one played, read whole and
// checked before anything else starts, and the one recorded, which takes its
// name only when the game ends well.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "demo/script.h"
#include "platform/new_file.h"

namespace kv {

struct DemoFiles {
  std::optional<std::vector<demo::ScriptEvent>> script;
  std::optional<NewFile> record;
  std::ostream record_out{nullptr};
};

// Opens what `o` names (with --watch, the game's script from the ten best), before the data folder
// is entered, so relative names mean what they meant to the one who typed them. When the game
// cannot start, the exit status: a mistake on the command line goes to `bad_usage`, any other
// problem is told on `err`.
std::optional<int> open_demo_files(const Options& o, DemoFiles& files,
                                   int (*bad_usage)(const std::string& why), std::ostream& err);

// Gives the recorded demo its name. 0, or 1 with the reason told on `err`.
int finish_demo_files(const Options& o, DemoFiles& files, std::ostream& err);

}  // namespace kv
