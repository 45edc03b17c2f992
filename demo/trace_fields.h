// The playing field's state as the trace shows it each second: one row a
// variable, in the order of the line. A new hazard's coordinates get their
// rows here, at the end, so older replays keep their lines.
#pragma once

#include <span>
#include <string_view>

#include "playfield/unit1_state.h"

namespace demo {

struct TraceField {
  std::string_view name;
  int Unit1::*number = nullptr;  // one of these two
  bool Unit1::*flag = nullptr;
};

std::span<const TraceField> trace_fields();

}  // namespace demo
