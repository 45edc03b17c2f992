// Korvalen: survive the star field as long as you can.
#include <exception>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/best_score.h"
#include "app/front_end.h"
#include "app/project1.h"
#include "platform/sdl/sdl_backend.h"
#include "playfield/unit1.h"
#include "results/unit2.h"

int main(int argc, char** argv) {
  kv::FrontEnd::Options front_options;
  bool keep_best = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--autopause") {
      front_options.autopause = true;
    } else if (a == "--no-save") {
      keep_best = false;
    } else {
      std::cerr << "korvalen: unknown option '" << a << "'\n"
                << "usage: korvalen [--autopause] [--no-save]\n";
      return 2;
    }
  }

  std::unique_ptr<kv::SdlBackend> backend;
  try {
    backend = std::make_unique<kv::SdlBackend>();
  } catch (const std::exception& e) {
    kv::report_fatal_without_backend(e.what());
    return 1;
  }
  kv::BestScore best(keep_best ? kv::default_best_score_path() : std::string(), std::cerr);
  kv::FrontEnd front(*backend, front_options, [&](bool paused) { backend->pause_sound(paused); });
  backend->on_focus_left([&] { front.focus_left(); });
  // Playing again is a fresh run of the program in the same process.
  do {
    Project1 project(front);
    try {
      project.Create();
    } catch (const std::exception& e) {
      backend->show_fatal(e.what());
      return 1;
    }
    front.begin_game(
        project.Form1->Port(), project.Form2->Port(), [&] { return project.unit1.segundos; },
        &best);
    project.Run();
  } while (front.play_again());
  return 0;
}
