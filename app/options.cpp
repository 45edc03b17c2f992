/*
 * Parses the command line into Options against a single table of rows. Each row holds a long name,
 * an optional letter, a value placeholder, help text and the function that applies the option. The
 * same table produces the help text, so what is accepted and what is listed cannot drift apart.
 * parse_command_line walks the arguments once: a long name matches exactly or by a unique prefix,
 * a letter matches exactly, and a value is taken attached or from the next argument. The first
 * error ends the walk with Action::Error, and conflicts between the demo options are checked only
 * once every argument has been taken.
 */
#include "app/options.h"

#include <array>
#include <charconv>
#include <sstream>

#include "platform/printable.h"

namespace kv {

namespace {

// from_chars must consume the whole text: '2' sets 2, '2x' stops at 'x' and is refused, and so are
// '' and '9'.
std::string set_scale(Options& o, std::string_view v) {
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 8)
    return "'" + printable(v) + "' is not a whole number from 1 to 8";
  o.scale = n;
  return {};
}

std::string set_path(std::optional<std::string>& slot, std::string_view v) {
  // An empty name is the only value refused; whether the file exists is checked later, where it is
  // used.
  if (v.empty()) return "the file name is empty";
  slot = std::string(v);
  return {};
}

std::string set_watch(Options& o, std::string_view v) {
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The same whole-text rule as the scale, with the range of table places, 1 to 10.
  if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 10)
    return "'" + printable(v) + "' is not a place in the ten best, 1 to 10";
  o.watch = n;
  return {};
}

// --help, --version and --ten-best are answers, not settings: their rows only
// make them known and listed.
std::string nothing(Options&, std::string_view) {
  return {};
}

// Row order is the order of the help listing; a letter of 0 means no short form, and a null value
// means the option takes none.
constexpr std::array kRows{
    OptionRow{"help", 'h', nullptr, "show this help and exit", nothing},
    OptionRow{"version", 'V', nullptr, "show the version and exit", nothing},
    OptionRow{"ten-best", 0, nullptr, "list the ten best (name, points, rank, date) and exit",
              nothing},
    OptionRow{"scale", 's', "N", "show N times as large, 1 to 8 (default: from display)",
              set_scale},
    OptionRow{"fullscreen", 'f', nullptr, "start fullscreen (F11 or Alt+Enter toggles it)",
              [](Options& o, std::string_view) -> std::string {
                o.fullscreen = true;
                return {};
              }},
    OptionRow{"data-dir", 0, "DIR", "read the pictures and sounds from DIR (default: here)",
              [](Options& o, std::string_view v) { return set_path(o.data_dir, v); }},
    OptionRow{"record-demo", 0, "FILE", "write the game's input to FILE as a demo",
              [](Options& o, std::string_view v) { return set_path(o.record_demo, v); }},
    OptionRow{"play-demo", 0, "FILE", "play the demo in FILE (Escape ends it, P pauses)",
              [](Options& o, std::string_view v) { return set_path(o.play_demo, v); }},
    OptionRow{"watch", 0, "N", "watch game N (1 to 10) of the ten best again", set_watch},
    OptionRow{"autopause", 0, nullptr, "pause when another program takes the keyboard",
              [](Options& o, std::string_view) -> std::string {
                o.autopause = true;
                return {};
              }},
    OptionRow{"no-save", 0, nullptr, "neither read nor write the best score nor the ten best",
              [](Options& o, std::string_view) -> std::string {
                o.no_save = true;
                return {};
              }},
};

const OptionRow* find_long(std::string_view name, std::string& error) {
  const OptionRow* prefix_match = nullptr;
  int prefix_matches = 0;
  for (const OptionRow& r : kRows) {
    // An exact name wins even when it is also the prefix of another row, and otherwise a single
    // prefix match is enough: '--vers' means '--version'.
    if (name == r.name) return &r;
    if (std::string_view(r.name).starts_with(name)) {
      prefix_match = &r;
      ++prefix_matches;
    }
  }
  if (prefix_matches == 1) return prefix_match;
  error = prefix_matches ? "option '--" + printable(name) + "' is ambiguous"
                         : "unknown option '--" + printable(name) + "'";
  return nullptr;
}

const OptionRow* find_letter(char c) {
  for (const OptionRow& r : kRows)
    if (r.letter == c) return &r;
  return nullptr;
}

}  // namespace

std::span<const OptionRow> option_table() {
  return kRows;
}

ParsedCommandLine parse_command_line(std::span<const char* const> args) {
  using A = ParsedCommandLine::Action;
  ParsedCommandLine out;
  auto fail = [&](std::string why) {
    out.action = A::Error;
    out.error = std::move(why);
    return out;
  };
  bool options_over = false;
  // Index 0 is the program's name.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The program takes no operands, so a bare word, a lone '-' and anything after '--' are all
    // refused.
    if (options_over || arg.size() < 2 || arg[0] != '-')
      return fail("unexpected argument '" + printable(arg) + "'");
    if (arg == "--") {
      options_over = true;
      continue;
    }
    const OptionRow* row = nullptr;
    std::string shown;  // the option as written, for messages
    std::optional<std::string_view> attached;
    if (arg[1] == '-') {
      std::string_view name = arg.substr(2);
      // '--scale=3' splits into the name 'scale' and the attached value '3'.
      if (const auto eq = name.find('='); eq != std::string_view::npos) {
        attached = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
      if (name.empty()) return fail("'" + printable(arg) + "': no option name before the '='");
      std::string error;
      row = find_long(name, error);
      if (!row) return fail(error);
      // Messages name the full option even when a prefix was typed.
      shown = "--" + std::string(row->name);
    } else {
      row = find_letter(arg[1]);
      if (!row) return fail("unknown option '" + printable(arg.substr(0, 2)) + "'");
      shown = "-" + std::string(1, arg[1]);
      // '-s3' attaches '3' to -s, while '-fs' is refused because -f takes no value.
      if (arg.size() > 2) {
        if (!row->value)
          return fail("'" + printable(arg) + "': option '" + shown +
                      "' takes no value; give each option on its own ('" + shown + " -" +
                      printable(arg.substr(2)) + "')");
        attached = arg.substr(2);
      }
    }
    std::string_view value;
    if (row->value) {
      if (attached) {
        value = *attached;
      } else if (i + 1 < args.size()) {
        // The next argument is taken as it is, even when it looks like an option: '--record-demo
        // --help' records into a file named '--help'.
        value = args[++i];
      } else {
        return fail("option '" + shown + "' needs a value (" + row->value + ")");
      }
    } else if (attached) {
      return fail("option '" + shown + "' takes no value");
    }
    if (std::string why = row->apply(out.options, value); !why.empty())
      return fail("option '" + shown + "': " + why);
    // The first of --help, --version and --ten-best wins over everything
    // after it, as long as what came before was sound.
    if (std::string_view(row->name) == "help") out.action = A::Help;
    if (std::string_view(row->name) == "version") out.action = A::Version;
    if (std::string_view(row->name) == "ten-best") out.action = A::TenBest;
    if (out.action != A::Run) return out;
  }
  // Checked after the loop, so the order of these options does not matter; an early answer option
  // returns before this point.
  if (out.options.play_demo && out.options.record_demo)
    return fail("options '--play-demo' and '--record-demo' cannot be used together");
  if (out.options.watch && (out.options.play_demo || out.options.record_demo))
    return fail(std::string("options '--watch' and '--") +
                (out.options.play_demo ? "play-demo" : "record-demo") +
                "' cannot be used together");
  return out;
}

std::string usage_line(std::string_view program) {
  return "usage: " + std::string(program) + " [OPTION]...";
}

// The left column, with two spaces in front, is padded to 22 characters so every help text starts
// at column 24. '    --record-demo FILE' is exactly 22 characters long, so its help text goes on
// the next line, indented to the same column.
std::string help_text(std::string_view program) {
  std::ostringstream s;
  s << usage_line(program)
    << "\nSurvive the star field as long as you can: the arrow keys steer.\n\n";
  for (const OptionRow& r : kRows) {
    // Four spaces in place of '-x, ' keep long-only names aligned with the rest.
    std::string left = r.letter ? std::string("-") + r.letter + ", " : "    ";
    left += "--" + std::string(r.name);
    if (r.value) left += " " + std::string(r.value);
    s << "  " << left;
    s << (left.size() < 22 ? std::string(22 - left.size(), ' ')
                           : std::string("\n" + std::string(24, ' ')));
    s << r.help << '\n';
  }
  s << "\nKeys:\n"
       "  arrows, W A S D   steer (the first key starts the game)\n"
       "  P                 pause; a pause lasts until P, even once the focus is back\n"
       "  F11, Alt+Enter    fullscreen on and off\n"
       "  M                 sound off and on\n"
       "  Enter             another game, on the results screen (first: keep the\n"
       "                    name typed, when the game enters the ten best)\n"
       "  Escape            quit, on the results screen or in a demo\n"
       "\nSee korvalen(6).\n";
  return s.str();
}

}  // namespace kv
