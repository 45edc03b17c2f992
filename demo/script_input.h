// The one way from a script's events to the input the game's loop takes, for
// korvalen-sim, the desktop's demos and the page's alike.
#pragma once

#include <span>
#include <vector>

#include "demo/script.h"
#include "platform/backend.h"

namespace demo {

// Each event at its instant. "activate" is the focus going away and coming
// back at once: two events at the same instant.
std::vector<kv::TimedInput> script_input(std::span<const ScriptEvent> events);

}  // namespace demo
