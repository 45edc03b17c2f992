// The command line: what each way of writing an option means, and that every
// mistake is refused with a message naming the option.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/options.h"
#include "platform/printable.h"

namespace {

using A = kv::ParsedCommandLine::Action;

// Each case lists only the arguments; the program's own name is put in front as the first entry,
// so the parser sees a vector shaped like a real argument list.
kv::ParsedCommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "korvalen");
  return kv::parse_command_line(args);
}

// Each row gives the arguments and the action, scale, fullscreen flag and data folder they must
// yield; scale 0, windowed and no folder are what the parser leaves when no option sets them, as
// the '--watch 10' row also shows.
TEST(CommandLine, AcceptedForms) {
  struct Case {
    std::vector<const char*> args;
    A action;
    int scale;
    bool fullscreen;
    // nullptr stands for no folder expected.
    const char* data_dir;
  };
  const Case cases[] = {
      {{}, A::Run, 0, false, nullptr},
      {{"--scale", "3"}, A::Run, 3, false, nullptr},
      {{"--scale=8", "--fullscreen"}, A::Run, 8, true, nullptr},
      {{"-s", "2", "-f"}, A::Run, 2, true, nullptr},
      {{"-s1"}, A::Run, 1, false, nullptr},
      {{"--sc", "2", "--full"}, A::Run, 2, true, nullptr},  // unambiguous abbreviations
      {{"--data-dir", "/usr/share/korvalen"}, A::Run, 0, false, "/usr/share/korvalen"},
      {{"--data-dir=-odd"}, A::Run, 0, false, "-odd"},
      {{"--scale", "2", "--"}, A::Run, 2, false, nullptr},
      {{"--help", "--bogus"}, A::Help, 0, false, nullptr},  // nothing after it is looked at
      {{"-V"}, A::Version, 0, false, nullptr},
      {{"--vers"}, A::Version, 0, false, nullptr},
      {{"--ten-best", "--bogus"}, A::TenBest, 0, false, nullptr},
      {{"--watch", "10"}, A::Run, 0, false, nullptr},
  };
  // SCOPED_TRACE(r.error) attaches the parser's own message to any failed expectation in this
  // case.
  for (const Case& c : cases) {
    const kv::ParsedCommandLine r = parse(c.args);
    SCOPED_TRACE(r.error);
    EXPECT_EQ(r.action, c.action);
    EXPECT_EQ(r.options.scale, c.scale);
    EXPECT_EQ(r.options.fullscreen, c.fullscreen);
    // Both sides turn an absent folder into "(none)", so one comparison covers present and absent;
    // '--data-dir=-odd' must give "-odd", while the empty row gives "(none)" on both sides.
    EXPECT_EQ(r.options.data_dir.value_or("(none)"), c.data_dir ? c.data_dir : "(none)");
  }
}

// Each case gives a fragment the error must contain, not the whole message, so wording around the
// quoted option may change without breaking the test.
TEST(CommandLine, MistakesNameTheOption) {
  struct Case {
    std::vector<const char*> args;
    const char* named;
  };
  const Case cases[] = {
      {{"--bogus"}, "'--bogus'"},
      {{"-x"}, "'-x'"},
      {{"--scale", "0"}, "'--scale'"},
      {{"--scale", "9"}, "'--scale'"},
      {{"--scale", "2x"}, "'2x'"},
      {{"--scale=", "2"}, "'--scale'"},
      {{"--scale"}, "'--scale' needs a value"},
      {{"--fullscreen=yes"}, "'--fullscreen' takes no value"},
      {{"-fs"}, "'-f' takes no value"},
      {{"--data-dir", ""}, "'--data-dir'"},
      {{"--play-demo", "a", "--record-demo", "b"}, "cannot be used together"},
      {{"--watch", "0"}, "'0' is not a place in the ten best, 1 to 10"},
      {{"--watch", "11"}, "'11' is not a place"},
      {{"--watch", "1", "--play-demo", "a"}, "'--watch' and '--play-demo' cannot be used together"},
      {{"--record-demo", "a", "--watch=2"}, "'--watch' and '--record-demo' cannot"},
      {{"game.txt"}, "'game.txt'"},
      {{"--", "--scale"}, "'--scale'"},
      {{"--scale", "2", "--help=1"}, "'--help' takes no value"},
      {{"-fh"}, "'-fh': option '-f' takes no value; give each option on its own ('-f -h')"},
      {{"--=3"}, "'--=3': no option name before the '='"},
      // A terminal never sees the escape sequences a value holds.
      {{"--scale", "\x1b[2J"}, "'\\x1B[2J' is not"},
      {{"\x1b]0;x\x07"}, "unexpected argument '\\x1B]0;x\\x07'"},
      {{"--\x1b[2J"}, "unknown option '--\\x1B[2J'"},
  };
  // For '--scale 2x' the action must be Error and the message must contain "'2x'".
  for (const Case& c : cases) {
    const kv::ParsedCommandLine r = parse(c.args);
    EXPECT_EQ(r.action, A::Error) << c.named;
    EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
  }
}

// Every row of the option table must show up as '--name' in the help, so a new row without a help
// line fails here.
TEST(CommandLine, HelpListsEveryOption) {
  const std::string help = kv::help_text("korvalen");
  for (const kv::OptionRow& row : kv::option_table())
    EXPECT_NE(help.find(std::string("--") + row.name), std::string::npos) << row.name;
}

// Read in a terminal of the usual width, the keys among the options.
TEST(CommandLine, HelpListsTheKeysInEightyColumns) {
  // Lines after "Keys:" up to the next blank line are the keys section; from each, the text before
  // its first double space at or after position 2 is taken as that line's key names and joined
  // with commas.
  std::istringstream help(kv::help_text("korvalen"));
  std::string line, keys;
  bool in_keys = false;
  while (std::getline(help, line)) {
    EXPECT_LE(line.size(), 80u) << line;
    if (in_keys && line.empty()) in_keys = false;
    if (in_keys) keys += line.substr(0, line.find("  ", 2)) + ",";
    if (line == "Keys:") in_keys = true;
  }
  // Each key must follow a space in the collected names, e.g. " F11".
  for (const char* key : {"arrows", "W A S D", "P", "F11", "Enter", "Escape", "M"})
    EXPECT_NE(keys.find(std::string(" ") + key), std::string::npos) << key << " in " << keys;
}

// A folder's name in a message: the player's own letters stay readable, and
// nothing in it reaches the terminal as a control.
TEST(CommandLine, NamesAreShownWithoutControls) {
  // shown is the expected output: valid UTF-8 letters stay, while control bytes and broken or
  // overlong sequences appear as \x with two upper-case hex digits per byte.
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"Juegos/Korvalen ñandú Łódź 星", "Juegos/Korvalen ñandú Łódź 星"},
      {"a\x1B[31mb\x7F", "a\\x1B[31mb\\x7F"},
      {"csi \xC2\x9B"
       "2J",
       "csi \\xC2\\x9B2J"},                           // the C1 introducer, as UTF-8
      {"cut \xC3", "cut \\xC3"},                      // a sequence cut short
      {"long \xC0\xAF", "long \\xC0\\xAF"},           // an overlong slash
      {"half \xED\xA0\x80", "half \\xED\\xA0\\x80"},  // a lone surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(kv::printable_name(c.name), c.shown) << c.shown;
}

}  // namespace
