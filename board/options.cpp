/*
 * Turns korvalen-board's arguments into a Command. A leading "submit" hands the list to
 * parse_submit; otherwise each flag fills ServeOptions in turn. Numbers go through whole(), which
 * bounds them, and every error is a UsageError, whose text main prints before the usage.
 */
#include "board/options.h"

#include <charconv>
#include <chrono>
#include <string_view>

namespace board {

const char* const kUsage =
    "usage: korvalen-board [--port N] [--bind ADDR] [--database FILE|postgresql://...]\n"
    "                      [--web DIR] [--data-dir DIR] [--games-per-minute N] [--behind-proxy]\n"
    "                      [--game-minutes N] [--replay-cpu-ms N] [--body-seconds N]\n"
    "       korvalen-board submit --server URL --name NAME FILE\n";

namespace {

int whole(std::string_view option, const std::string& v, int low, int high) {
  int n = 0;
  // from_chars skips no spaces and takes no '+', and the end check refuses trailing text, so "80x"
  // and " 80" fail just as out-of-range values do.
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < low || n > high)
    throw UsageError("option '" + std::string(option) + "' takes a whole number from " +
                     std::to_string(low) + " to " + std::to_string(high));
  return n;
}

// The value after an option, or a UsageError naming it.
const std::string& value(const std::vector<std::string>& args, std::size_t& i) {
  // A flag at the end of the list has no value and is refused here; otherwise i moves onto the
  // value, so the caller's ++i lands on the option after it.
  if (i + 1 >= args.size()) throw UsageError("option '" + args[i] + "' needs a value");
  return args[++i];
}

SubmitOptions parse_submit(const std::vector<std::string>& args) {
  SubmitOptions s;
  // Starts at 1 to skip the "submit" word itself; a lone "-" counts as the file, not as an option.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--server") {
      s.server = value(args, i);
    } else if (a == "--name") {
      s.name = value(args, i);
    } else if (a.starts_with("-") && a != "-") {
      throw UsageError("submit: unknown option '" + a + "'");
    } else if (s.file.empty()) {
      s.file = a;
    } else {
      throw UsageError("submit sends one game at a time");
    }
  }
  if (s.server.empty() || s.name.empty() || s.file.empty())
    throw UsageError("submit needs --server URL, --name NAME and a FILE");
  return s;
}

}  // namespace

Command parse_command(const std::vector<std::string>& args) {
  Command c;
  if (!args.empty() && args[0] == "submit") {
    c.kind = Command::Kind::Submit;
    c.submit = parse_submit(args);
    return c;
  }
  ServeOptions& o = c.serve;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Help and version only set the kind; parsing goes on, so a later bad option still throws,
      // and the last of them wins.
      c.kind = Command::Kind::Help;
    } else if (a == "--version") {
      c.kind = Command::Kind::Version;
    } else if (a == "--port") {
      o.port = whole(a, value(args, i), 0, 65535);
    } else if (a == "--bind") {
      o.bind = value(args, i);
    } else if (a == "--database") {
      o.database = value(args, i);
    } else if (a == "--web") {
      o.web_dir = value(args, i);
    } else if (a == "--data-dir") {
      o.data_dir = value(args, i);
    } else if (a == "--games-per-minute") {
      o.limits.per_minute = whole(a, value(args, i), 0, 1'000'000);
    } else if (a == "--game-minutes") {
      // Minutes from 1 to 30 become milliseconds; for example 5 gives 300,000, never more than the
      // default 30 minutes.
      o.limits.game.max_game_ms = whole(a, value(args, i), 1, 30) * 60'000LL;
    } else if (a == "--replay-cpu-ms") {
      o.limits.game.max_cpu = std::chrono::milliseconds(whole(a, value(args, i), 1, 60'000));
    } else if (a == "--body-seconds") {
      o.limits.body_seconds = whole(a, value(args, i), 1, 600);
    } else if (a == "--behind-proxy") {
      o.limits.behind_proxy = true;
    } else {
      throw UsageError("unknown option '" + a + "'");
    }
  }
  return c;
}

}  // namespace board
