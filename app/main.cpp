// Korvalen: survive the star field as long as you can.

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/demo_files.h"
#include "app/options.h"
#include "app/project1.h"
#include "app/ten_best.h"
#include "demo/demo_backend.h"
#include "demo/script.h"
#include "frontend/best_score.h"
#include "frontend/front_end.h"
#include "frontend/table_keeper.h"
#include "platform/console.h"
#include "platform/native_path.h"
#include "platform/printable.h"
#include "platform/sdl/display_names.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/standard_streams.h"
#include "platform/text.h"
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

// Asked for, so an answer that reaches nobody (a full disk) is a failure.
int answer(const std::string& text) {
  std::cout << text << std::flush;
  if (std::cout) return 0;
  std::cerr << kProgram << ": cannot write to standard output (" << std::strerror(errno) << ")\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  kv::keep_standard_streams_apart();
  const std::vector<std::string> args = kv::utf8_arguments(argc, argv);
  std::vector<const char*> arg_ptrs;
  for (const std::string& a : args) arg_ptrs.push_back(a.c_str());
  const kv::ParsedCommandLine cl = kv::parse_command_line(arg_ptrs);
  using A = kv::ParsedCommandLine::Action;
  // Answers a player asked for in a console are printed there.
  if (cl.action != A::Run) kv::use_parent_console();
  switch (cl.action) {
    case A::Help:
      return answer(kv::help_text(kProgram));
    case A::Version:
      return answer(std::string(kProgram) + ' ' + KORVALEN_VERSION + '\n');
    case A::TenBest:
      return kv::list_ten_best(std::cout, std::cerr);
    case A::Error:
      return bad_usage(cl.error);
    case A::Run:
      break;
  }
  const kv::Options& opt = cl.options;
  kv::DemoFiles files;
  if (const auto rc = kv::open_demo_files(opt, files, bad_usage, std::cerr)) return *rc;
  if (opt.data_dir && kv::enter_folder(*opt.data_dir) != 0)
    return bad_usage("option '--data-dir': cannot enter '" + kv::printable_name(*opt.data_dir) +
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
    kv::report_fatal_without_backend(kv::no_display_text());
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
  // A demo is one game, so it offers no other.
  const bool demo_mode = files.script || opt.record_demo;
  // A demo played is somebody else's game: Escape ends it, and its points
  // are no record of the player's, so the best score is not even read.
  const bool played = files.script.has_value();
  const bool keep_best = !opt.no_save && !played;
  const std::string best_path = keep_best ? kv::default_best_score_path() : std::string();
  if (keep_best && best_path.empty()) std::cerr << kProgram << ": " << kv::kNoStateFolder << '\n';
  kv::BestScore best(best_path, std::cerr);
  // The ten best beside the best score, under its lock; the best score of
  // before stands in it until it is first written.
  const std::string table_path = best_path.empty() ? std::string() : kv::default_table_path();
  kv::TableKeeper table(table_path.empty() ? nullptr : kv::table_file_store(table_path, best_path),
                        std::cerr, best.best());
  kv::FrontEnd front(*backend,
                     {.autopause = opt.autopause, .again = !demo_mode, .escape_ends = played},
                     [&](bool paused) { backend->pause_sound(paused); });
  backend->on_focus_left([&] { front.focus_left(); });
  front.on_mute([&] { backend->toggle_mute(); });
  front.on_text_input([&](bool on) { backend->text_input(on); });
  // The demo sits above the pause, so a paused game records and plays in the
  // game's own time, which stands still while paused. Every game the player
  // plays is recorded, so that the ten best can be watched again.
  std::unique_ptr<demo::DemoBackend> demo_backend =
      played ? std::make_unique<demo::DemoBackend>(front, nullptr, *files.script)
             : std::make_unique<demo::DemoBackend>(front, demo::DemoBackend::KeepEveryGame{},
                                                   files.record ? &files.record_out : nullptr);
  kv::Backend& seen = *demo_backend;
  // Playing again is a fresh run of the program in the same process.
  do {
    demo_backend->begin_game();
    Project1 project(seen);
    demo_backend->watch(project.Application);
    try {
      project.Create();
    } catch (const std::exception& e) {
      backend->show_fatal(e.what());
      return 1;
    }
    const bool first = !front.play_again();
    front.begin_game(
        project.Form1->Port(), project.Form2->Port(), [&] { return project.unit1.segundos; }, &best,
        &table,
        // As the results screen will show it, from the playing field's label.
        [&] { return kv::cp1252_to_utf8(project.ResultsRankText()); },
        [&] { return demo_backend->recorded(); });
    // The first game waits for the player, who may not be at the keyboard
    // yet; another game was just asked for with a key.
    if (first && !demo_mode) front.wait_for_player();
    project.Run();
  } while (front.play_again());
  return kv::finish_demo_files(opt, files, std::cerr);
}
