/*
 * Turns korvalen-sim's words into ReplayOptions, left to right. Each option that takes a value
 * consumes the next word. An unknown word, a missing value or a bad time throws UsageError.
 */
#include "demo/replay_options.h"

#include "demo/script.h"
#include "platform/printable.h"

namespace demo {

using kv::printable;

namespace {

// Reads a time for `option` with parse_number, up to kMaxMs. A word that is not all digits and a
// number past kMaxMs throw different messages, and both name the range.
std::int64_t ms_value(const std::string& option, const std::string& s) {
  std::int64_t ms = 0;
  switch (parse_number(s, kMaxMs, ms)) {
    case Number::Ok:
      return ms;
    case Number::NotANumber:
      throw UsageError(option + " '" + printable(s) + "' is not a whole number of ms; " +
                       time_range());
    case Number::TooLarge:
      break;
  }
  throw UsageError(option + " '" + printable(s) + "' is out of range; " + time_range());
}

}  // namespace

ReplayOptions parse_replay_args(const std::vector<std::string>& args) {
  ReplayOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Consumes the next word as this option's value and advances i so the loop skips it; at the
    // last word it throws instead.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--script") {
      o.script = value();
    } else if (a == "--until") {
      o.until_ms = ms_value("--until", value());
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--snapshot") {
      const std::string& v = value();
      // Splits at the first colon only: "500:a:b.png" snaps at 500 ms into "a:b.png". Several
      // files may share one time and are appended in order.
      const auto colon = v.find(':');
      if (colon == std::string::npos || colon + 1 == v.size())
        throw UsageError("--snapshot takes MS:FILE.png, not '" + printable(v) + "'");
      o.snapshots[ms_value("--snapshot", v.substr(0, colon))].push_back(v.substr(colon + 1));
    } else if (a == "--record") {
      o.record = value();
    } else {
      throw UsageError("unknown argument '" + printable(a) + "'");
    }
  }
  return o;
}

}  // namespace demo
