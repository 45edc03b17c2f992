// korvalen-sim: the real game on the headless back-end, driven by a script of
// timed input on a virtual clock, telling what happens as JSON Lines.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/project1.h"
#include "platform/headless/headless_backend.h"
#include "platform/picture_writers.h"
#include "platform/text.h"
#include "playfield/unit1.h"
#include "results/unit2.h"
#include "tools/sim/script.h"
#include "tools/sim/tracer.h"

using kv::Micros;

namespace {

constexpr int kFrameMs = 50;

struct Options {
  std::optional<std::string> script;
  std::int64_t until_ms = 3'600'000;
  bool trace = false;
  std::map<std::int64_t, std::vector<std::string>> snapshots;
  std::optional<std::string> record;
};

[[noreturn]] void usage(const std::string& why) {
  std::cerr << "korvalen-sim: " << why << "\n"
            << "usage: korvalen-sim [--script FILE] [--until MS] [--trace] "
               "[--snapshot MS:FILE.png]... [--record FILE.gif]\n";
  std::exit(2);
}

bool whole_ms(const std::string& s, std::int64_t& out) {
  if (s.empty() || s.size() > 15 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  out = std::stoll(s);
  return true;
}

Options parse_args(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(a + " needs a value");
      return argv[++i];
    };
    if (a == "--script") {
      o.script = value();
    } else if (a == "--until") {
      if (!whole_ms(value(), o.until_ms)) usage("--until takes a whole number of ms");
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--snapshot") {
      const std::string v = value();
      const auto colon = v.find(':');
      std::int64_t ms = 0;
      if (colon == std::string::npos || !whole_ms(v.substr(0, colon), ms) || colon + 1 == v.size())
        usage("--snapshot takes MS:FILE.png");
      o.snapshots[ms].push_back(v.substr(colon + 1));
    } else if (a == "--record") {
      o.record = value();
    } else {
      usage("unknown argument '" + a + "'");
    }
  }
  return o;
}

kv::PixelView view_of(kv::TForm& form) {
  const kv::Surface s = form.GetSurface();
  return kv::PixelView{s.pixels, s.width, s.height, s.pitch};
}

}  // namespace

int main(int argc, char** argv) {
  const Options opt = parse_args(argc, argv);

  std::vector<sim::ScriptEvent> script;
  try {
    if (opt.script) {
      std::ifstream in(*opt.script);
      if (!in) {
        std::cerr << "korvalen-sim: " << *opt.script << ": cannot open the script\n";
        return 2;
      }
      script = sim::parse_script(in);
    } else {
      script = sim::parse_script(std::cin);
    }
  } catch (const sim::ScriptError& e) {
    std::cerr << "korvalen-sim: " << (opt.script ? *opt.script : "script") << ": " << e.what()
              << '\n';
    return 2;
  }

  const bool pictures = !opt.snapshots.empty() || opt.record;
  kv::HeadlessBackend backend(pictures);
  using K = kv::InputEvent::Kind;
  for (const sim::ScriptEvent& ev : script) {
    const Micros at = ev.ms * 1000;
    switch (ev.kind) {
      case sim::ScriptEvent::Kind::Key:
        backend.inject(at, {K::Key, nullptr, ev.key});
        break;
      case sim::ScriptEvent::Kind::Activate:
        backend.inject(at, {K::Deactivate, nullptr, 0});
        backend.inject(at, {K::Activate, nullptr, 0});
        break;
      case sim::ScriptEvent::Kind::Close:
        backend.inject(at, {K::Close, nullptr, 0});
        break;
    }
  }
  for (const auto& [ms, files] : opt.snapshots) backend.add_alarm(ms * 1000);

  Project1 project(backend);
  try {
    project.Create();
  } catch (const std::exception& e) {
    backend.show_fatal(e.what());
    return 1;
  }
  sim::Tracer tracer(project, opt.trace);
  project.Application.SetObserver(&tracer);

  std::unique_ptr<kv::GifRecorder> recorder;
  std::int64_t next_frame_ms = 0;
  if (opt.record) {
    recorder = std::make_unique<kv::GifRecorder>(*opt.record, 677, 488);
    backend.add_alarm(0);
  }

  kv::TApplication& app = project.Application;
  const Micros until = opt.until_ms * 1000;
  app.Start();
  try {
    for (;;) {
      const Micros next = std::min({app.NextDue(), backend.next_input(), backend.next_alarm()});
      if (next > until) {
        if (!tracer.ended) tracer.end(opt.until_ms, "until");
        break;
      }
      app.ProcessInstant();
      const std::int64_t now_ms = app.Now() / 1000;
      kv::TForm* shown = app.ActiveForm() ? app.ActiveForm() : project.Form2;
      if (auto it = opt.snapshots.find(now_ms); it != opt.snapshots.end() && app.Now() % 1000 == 0)
        for (const std::string& file : it->second) kv::write_png(file, view_of(*shown));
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
    if (recorder) recorder->finish();
  } catch (const std::exception& e) {
    std::cerr << "korvalen-sim: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
