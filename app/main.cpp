// Korvalen: survive the star field as long as you can.

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/options.h"
#include "app/project1.h"
#include "demo/demo_backend.h"
#include "demo/script.h"
#include "frontend/best_score.h"
#include "frontend/front_end.h"
#include "platform/console.h"
#include "platform/native_path.h"
#include "platform/sdl/sdl_backend.h"
#include "playfield/unit1.h"
#include "results/unit2.h"

namespace {

constexpr const char* kProgram = "korvalen";

int bad_usage(const std::string& why) {
  std::cerr << kProgram << ": " << why << '\n'
            << kv::usage_line(kProgram) << '\n'
            << "Try '" << kProgram << " --help' for more information.\n";
  return 2;
}

// Everything the command line names is opened before the data folder is
// entered, so relative names mean what they meant to the one who typed them.
struct DemoFiles {
  std::optional<std::vector<demo::ScriptEvent>> script;
  std::ofstream record;
};

std::optional<int> open_demo(const kv::Options& o, DemoFiles& files) {
  if (o.play_demo) {
    std::ifstream in(kv::native_path(*o.play_demo));
    if (in && std::filesystem::is_directory(kv::native_path(*o.play_demo)))
      return bad_usage("option '--play-demo': '" + *o.play_demo + "' is a folder");
    if (!in)
      return bad_usage("option '--play-demo': cannot read '" + *o.play_demo +
                       "': " + std::strerror(errno));
    try {
      files.script = demo::parse_script(in).events;
    } catch (const demo::ScriptError& e) {
      std::cerr << kProgram << ": " << *o.play_demo << ": " << e.what() << '\n';
      return 2;
    }
  }
  if (o.record_demo) {
    files.record.open(kv::native_path(*o.record_demo), std::ios::trunc);
    if (!files.record)
      return bad_usage("option '--record-demo': cannot write '" + *o.record_demo +
                       "': " + std::strerror(errno));
    files.record << demo::script_header(kProgram, KORVALEN_VERSION);
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = kv::utf8_arguments(argc, argv);
  std::vector<const char*> arg_ptrs;
  for (const std::string& a : args) arg_ptrs.push_back(a.c_str());
  const kv::ParsedCommandLine cl = kv::parse_command_line(arg_ptrs);
  using A = kv::ParsedCommandLine::Action;
  // Answers a player asked for in a console are printed there.
  if (cl.action != A::Run) kv::use_parent_console();
  switch (cl.action) {
    case A::Help:
      std::cout << kv::help_text(kProgram);
      return 0;
    case A::Version:
      std::cout << kProgram << ' ' << KORVALEN_VERSION << '\n';
      return 0;
    case A::Error:
      return bad_usage(cl.error);
    case A::Run:
      break;
  }
  const kv::Options& opt = cl.options;
  DemoFiles files;
  if (const auto rc = open_demo(opt, files)) return *rc;
  if (opt.data_dir && kv::enter_folder(*opt.data_dir) != 0)
    return bad_usage("option '--data-dir': cannot enter '" + *opt.data_dir +
                     "': " + std::strerror(errno));

  std::unique_ptr<kv::SdlBackend> backend;
  try {
    backend = std::make_unique<kv::SdlBackend>(kv::Presentation{opt.scale, opt.fullscreen});
  } catch (const std::exception& e) {
    kv::report_fatal_without_backend(e.what());
    return 1;
  }
  // SDL falls back to drivers that show nothing; a game nobody can see would
  // run on unseen for ever.
  if (!backend->shows_anything()) {
    backend.reset();
    kv::report_fatal_without_backend(kv::kNoDisplay);
    return 1;
  }
  if (!opt.data_dir) {
    const std::vector<std::string> folders = kv::data_folders(kv::program_folder());
    const std::optional<std::string> found = kv::find_data_folder(folders);
    if (!found || kv::enter_folder(*found) != 0) {
      backend->show_fatal(kv::no_data_message(folders));
      return 1;
    }
  }
  kv::BestScore best(opt.no_save ? std::string() : kv::default_best_score_path(), std::cerr);
  // A demo is one game, so it offers no other.
  const bool demo_mode = files.script || opt.record_demo;
  // A demo played is somebody else's game: Escape ends it, and its points
  // are no record of the player's.
  const bool played = files.script.has_value();
  kv::FrontEnd front(*backend,
                     {.autopause = opt.autopause, .again = !demo_mode, .escape_ends = played},
                     [&](bool paused) { backend->pause_sound(paused); });
  backend->on_focus_left([&] { front.focus_left(); });
  // The demo sits above the pause, so a paused game records and plays in the
  // game's own time, which stands still while paused.
  std::unique_ptr<demo::DemoBackend> demo_backend;
  if (demo_mode)
    demo_backend = std::make_unique<demo::DemoBackend>(
        front, opt.record_demo ? &files.record : nullptr,
        files.script ? *files.script : std::vector<demo::ScriptEvent>{});
  kv::Backend& seen = demo_backend ? static_cast<kv::Backend&>(*demo_backend) : front;
  // Playing again is a fresh run of the program in the same process.
  do {
    Project1 project(seen);
    if (demo_backend) demo_backend->watch(project.Application);
    try {
      project.Create();
    } catch (const std::exception& e) {
      backend->show_fatal(e.what());
      return 1;
    }
    const bool first = !front.play_again();
    front.begin_game(
        project.Form1->Port(), project.Form2->Port(), [&] { return project.unit1.segundos; },
        played ? nullptr : &best);
    // The first game waits for the player, who may not be at the keyboard
    // yet; another game was just asked for with a key.
    if (first && !demo_mode) front.wait_for_player();
    project.Run();
  } while (front.play_again());
  return 0;
}
