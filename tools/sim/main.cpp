// korvalen-sim: the real game on the headless back-end, driven by a script of
// timed input on a virtual clock, telling what happens as JSON Lines.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "app/project1.h"
#include "demo/script.h"
#include "demo/script_input.h"
#include "demo/tracer.h"
#include "platform/headless/headless_backend.h"
#include "platform/printable.h"
#include "platform/standard_streams.h"
#include "platform/text.h"
#include "playfield/unit1.h"
#include "results/unit2.h"
#include "tools/sim/options.h"
#include "tools/sim/picture_writers.h"

using kv::Micros;

namespace {

constexpr int kFrameMs = 50;

[[noreturn]] void usage(const std::string& why) {
  std::cerr << "korvalen-sim: " << why << "\n"
            << "usage: korvalen-sim [--script FILE] [--until MS] [--trace] "
               "[--snapshot MS:FILE.png]... [--record FILE.gif]\n"
            << "Try 'korvalen-sim --help' for more information.\n";
  std::exit(2);
}

sim::PixelView view_of(kv::TForm& form) {
  const kv::Surface s = form.GetSurface();
  return sim::PixelView{s.pixels, s.width, s.height, s.pitch};
}

[[noreturn]] void unreadable(const std::string& name, const std::string& why) {
  std::cerr << "korvalen-sim: " << name << ": cannot read the script (" << why << ")\n";
  std::exit(1);
}

// The script's events, or the end of the program with the reason.
demo::Script read_script(const demo::ReplayOptions& opt) {
  const std::string name = opt.script ? kv::printable(*opt.script) : "standard input";
  try {
    if (!opt.script) {
      demo::Script script = demo::parse_script(std::cin);
      // Standard input tells a failed read only as its end.
      if (std::ferror(stdin)) unreadable(name, std::strerror(errno));
      return script;
    }
    std::ifstream in(*opt.script, std::ios::binary);
    if (!in) {
      std::cerr << "korvalen-sim: " << name << ": cannot open the script\n";
      std::exit(2);
    }
    return demo::parse_script(in);
  } catch (const demo::ReadError& e) {
    unreadable(name, e.what());
  } catch (const demo::ScriptError& e) {
    if (!opt.script && std::ferror(stdin)) unreadable(name, std::strerror(errno));
    std::cerr << "korvalen-sim: " << name << ": " << e.what() << '\n';
    std::exit(2);
  }
}

// The trace is what a run is for: one that never reached its reader failed.
int with_output_delivered(int status) {
  std::cout.flush();
  if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout) && std::fclose(stdout) == 0)
    return status;
  std::cerr << "korvalen-sim: cannot write to standard output (" << std::strerror(errno) << ")\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  kv::keep_standard_streams_apart();
#ifdef _WIN32
  // The same bytes as on every other system, with no carriage returns added.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  demo::ReplayOptions opt;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::size_t at = 0;
    const sim::Answer asked = sim::answer_asked(args, at);
    opt = demo::parse_replay_args({args.begin(), args.begin() + static_cast<std::ptrdiff_t>(at)});
    if (asked != sim::Answer::None) {
      std::cout << (asked == sim::Answer::Help ? sim::help_text()
                                               : std::string("korvalen-sim ") + KORVALEN_VERSION + "\n");
      return with_output_delivered(0);
    }
    sim::check_outputs(opt);
    sim::check_script_source(opt.script);
  } catch (const demo::UsageError& e) {
    usage(e.what());
  }
  const demo::Script script = read_script(opt);
  try {
    // Meant for the replay harness, which passes them on; checked here so
    // that a misspelt option is not passed over in silence.
    demo::parse_replay_args(script.args);
  } catch (const demo::UsageError& e) {
    usage((opt.script ? kv::printable(*opt.script) : "script") + ": line 1: #!args: " + e.what());
  }

  const bool pictures = !opt.snapshots.empty() || opt.record;
  kv::HeadlessBackend backend(pictures);
  for (const auto& [at, ev] : demo::script_input(script.events)) backend.inject(at, ev);
  for (const auto& [ms, files] : opt.snapshots) backend.add_alarm(ms * 1000);

  Project1 project(backend);
  try {
    project.Create();
  } catch (const std::exception& e) {
    std::cerr << "korvalen-sim: " << e.what() << '\n';
    return 1;
  }
  demo::Tracer tracer(project, opt.trace);
  project.Application.SetObserver(&tracer);

  std::unique_ptr<sim::GifRecorder> recorder;
  std::int64_t next_frame_ms = 0;
  if (opt.record) {
    // Room for either window; the file keeps what was shown.
    recorder = std::make_unique<sim::GifRecorder>(
        *opt.record, std::max(project.Form1->ClientWidth(), project.Form2->ClientWidth()),
        std::max(project.Form1->ClientHeight(), project.Form2->ClientHeight()));
    backend.add_alarm(0);
  }

  kv::TApplication& app = project.Application;
  std::set<std::int64_t> taken;
  std::int64_t end_ms = 0;  // where the run stopped, for the snapshots it missed
  const Micros until = opt.until_ms * 1000;
  app.Start();
  try {
    for (;;) {
      const Micros next = std::min({app.NextDue(), backend.next_input(), backend.next_alarm()});
      if (next > until) {
        if (!tracer.ended) tracer.end(opt.until_ms, "until");
        end_ms = opt.until_ms;
        break;
      }
      app.ProcessInstant();
      const std::int64_t now_ms = app.Now() / 1000;
      end_ms = now_ms;
      kv::TForm* shown = app.ActiveForm() ? app.ActiveForm() : project.Form2;
      if (auto it = opt.snapshots.find(now_ms);
          it != opt.snapshots.end() && app.Now() % 1000 == 0) {
        for (const std::string& file : it->second) sim::write_png(file, view_of(*shown));
        taken.insert(now_ms);
      }
      if (recorder && now_ms >= next_frame_ms) {
        recorder->add_frame(view_of(*shown), kFrameMs / 10);
        next_frame_ms = now_ms + kFrameMs;
        backend.add_alarm(next_frame_ms * 1000);
      }
      if (app.Terminated()) {
        if (!tracer.ended) tracer.end(now_ms, "closed");
        break;
      }
      if (tracer.handed_over && !tracer.ended) tracer.end(now_ms, "results");
      if (tracer.ended) {
        // Past the end, only pictures still asked for keep the clock going.
        const bool scrolling = project.Form2->Timer1->Enabled();
        const bool snapshots_left =
            !opt.snapshots.empty() && opt.snapshots.rbegin()->first > now_ms;
        if (!(recorder && scrolling) && !snapshots_left) break;
      }
    }
    if (recorder) {
      // The state the run ended in, which may fall between two frames.
      kv::TForm* shown = app.ActiveForm() ? app.ActiveForm() : project.Form2;
      recorder->add_frame(view_of(*shown), kFrameMs / 10);
      recorder->finish();
    }
  } catch (const std::exception& e) {
    std::cerr << "korvalen-sim: " << e.what() << '\n';
    return 1;
  }
  int status = 0;
  for (const auto& [ms, files] : opt.snapshots) {
    if (taken.contains(ms)) continue;
    for (const std::string& file : files)
      std::cerr << "korvalen-sim: --snapshot " << ms << ':' << kv::printable(file)
                << " was not taken: the run ended at " << end_ms << " ms\n";
    status = 1;
  }
  return with_output_delivered(status);
}
