/*
 * Turns the demo options into inputs that are ready before the game starts. With --watch it takes
 * the script stored with one game of the ten best. With --play-demo it reads the named file whole,
 * within a size bound, and parses both its events and its #!args line. With --record-demo it opens
 * a new file and writes the script header into the stream the game records into. Each failure
 * returns an exit status and nullopt lets the game start; finish_demo_files is the last step, and
 * only its finish() call completes the recorded file.
 */
#include "app/demo_files.h"

#include <sstream>

#include "app/ten_best.h"
#include "demo/replay_options.h"
#include "frontend/score_table.h"
#include "frontend/table_keeper.h"
#include "platform/atomic_file.h"
#include "platform/printable.h"

namespace kv {

namespace {

constexpr const char* kProgram = "korvalen";
// Far beyond a long game's demo; a larger file is no demo of ours.
constexpr std::size_t kMaxDemoBytes = 64u << 20;

// The Nth game of the ten best, its script read as --play-demo reads one.
std::optional<int> open_watched_game(int n, DemoFiles& files,
                                     int (*bad_usage)(const std::string& why), std::ostream& err) {
  // Without a table the status is 1; this function prints nothing of its own here, as err is
  // handed to kept_ten_best.
  const std::optional<ScoreTable> kept = kept_ten_best(err);
  if (!kept) return 1;
  const ScoreTable& table = *kept;
  const std::string name = printable(default_table_path());
  if (table.empty()) return bad_usage("option '--watch': no game is kept in the ten best yet");
  // Places count from 1, so n equal to the size is the last entry; a table of 3 games refuses n =
  // 4.
  if (static_cast<std::size_t>(n) > table.size())
    return bad_usage("option '--watch': the ten best hold " + std::to_string(table.size()) +
                     (table.size() == 1 ? " game" : " games") + " so far, not " +
                     std::to_string(n));
  const TableEntry& e = table[static_cast<std::size_t>(n - 1)];
  // An entry without a script holds only points, so there is nothing to replay.
  if (!e.watchable())
    return bad_usage("option '--watch': game " + std::to_string(n) + " (" +
                     std::to_string(e.points) +
                     " points) is the best score kept before the table, without its inputs");
  std::istringstream in(*e.script);
  try {
    files.script = demo::parse_script(in).events;
  } catch (const demo::ScriptError& x) {
    // Told by the line of the table, where a player would look.
    const std::string what = x.what();
    err << kProgram << ": " << name << ": damaged score table (line "
        << e.script_line + x.line() - 1 << what.substr(what.find(':')) << ")\n";
    return 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> open_demo_files(const Options& o, DemoFiles& files,
                                   int (*bad_usage)(const std::string& why), std::ostream& err) {
  if (o.watch) return open_watched_game(o.watch, files, bad_usage, err);
  if (o.play_demo) {
    const std::string name = printable(*o.play_demo);
    std::string text;
    // Asking for one byte more than the limit lets an oversized file be told apart from one of
    // exactly the limit.
    switch (read_small_file(*o.play_demo, kMaxDemoBytes + 1, text)) {
      case FileRead::Missing:
        return bad_usage("option '--play-demo': cannot read '" + name +
                         "': No such file or directory");
      case FileRead::NotAFile:
        // For NotAFile, text holds what the name is instead of a file.
        return bad_usage("option '--play-demo': '" + name + "' is " + text);
      case FileRead::Failed:
        err << kProgram << ": " << name << ": cannot read the demo (" << text << ")\n";
        return 1;
      case FileRead::Ok:
        break;
    }
    if (text.size() > kMaxDemoBytes)
      return bad_usage("option '--play-demo': '" + name + "' is larger than " +
                       std::to_string(kMaxDemoBytes >> 20) + " MB; is it a demo?");
    std::istringstream in(std::move(text));
    try {
      demo::Script script = demo::parse_script(in);
      // Taken by the same rules as korvalen-sim takes them, so that a demo
      // one program plays the other plays too.
      demo::parse_replay_args(script.args);
      files.script = std::move(script.events);
    } catch (const demo::ScriptError& e) {
      err << kProgram << ": " << name << ": " << e.what() << '\n';
      return 2;
    } catch (const demo::UsageError& e) {
      err << kProgram << ": " << name << ": line 1: #!args: " << e.what() << '\n';
      return 2;
    }
  }
  if (o.record_demo) {
    // NewFile reports a failure to open through a non-empty error().
    files.record.emplace(*o.record_demo);
    if (!files.record->error().empty())
      return bad_usage("option '--record-demo': cannot write '" + printable(*o.record_demo) +
                       "': " + files.record->error());
    // The stream writes through the NewFile as its buffer, so everything recorded lands in the new
    // file.
    files.record_out.rdbuf(&*files.record);
    files.record_out << demo::script_header(kProgram, KORVALEN_VERSION);
  }
  return std::nullopt;
}

int finish_demo_files(const Options& o, DemoFiles& files, std::ostream& err) {
  // Nothing was recorded, so there is nothing to finish.
  if (!files.record) return 0;
  if (const std::string why = files.record->finish(); !why.empty()) {
    err << kProgram << ": " << printable(*o.record_demo) << ": cannot write the demo (" << why
        << ")\n";
    return 1;
  }
  return 0;
}

}  // namespace kv
