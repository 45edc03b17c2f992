// Searches for a key script that keeps the ship alive for a given time, so the
// benchmarks can play long games with every hazard on the field. The game is
// never seeded, so a script found here replays the same way every time.
//
// A script played through a real window arrives late and unevenly (xdotool
// spawn time, the driver's sleeps, the moment the window gets focus), so every
// step of the search must survive with the whole script shifted and jittered.
//
// usage: korvalen-find-survivor SECONDS SEED [exact] > script.txt   (run in assets/)
// "exact" skips the shifted and jittered trials: for scripts only ever played
// on the virtual clock. The best script so far is kept in script.partial.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/project1.h"
#include "demo/script.h"
#include "platform/headless/headless_backend.h"
#include "playfield/unit1.h"

namespace {

struct Press {
  long long ms;
  int key;
};

std::string line_of(const Press& p) {
  return demo::script_line({.ms = p.ms, .kind = demo::ScriptEvent::Kind::Key, .key = p.key});
}

// The instant the ship was hit, or `until` when it was not.
long long survive(const std::vector<Press>& script, long long until, long long shift,
                  const std::vector<int>& jitter) {
  kv::HeadlessBackend b(false);
  Project1 p(b);
  p.Create();
  p.Application.Start();
  for (std::size_t i = 0; i < script.size(); ++i) {
    const long long at =
        std::max<long long>(0, script[i].ms + shift + (i < jitter.size() ? jitter[i] : 0));
    b.inject(at * 1000, {kv::InputEvent::Kind::Key, nullptr, script[i].key});
  }
  kv::TApplication& app = p.Application;
  while (!app.Terminated() && std::min(app.NextDue(), b.next_input()) <= until * 1000) {
    app.ProcessInstant();
    if (p.unit1.destruida) return app.Now() / 1000;
  }
  return until;
}

struct Trial {
  long long shift;
  std::vector<int> jitter;
};

bool robust(const std::vector<Press>& script, long long until, const std::vector<Trial>& trials) {
  for (const Trial& t : trials)
    if (survive(script, until, t.shift, t.jitter) < until) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: korvalen-find-survivor SECONDS SEED\n");
    return 2;
  }
  const long long goal = std::atoll(argv[1]) * 1000;
  std::mt19937 rng(static_cast<unsigned>(std::atoi(argv[2])));
  const int keys[] = {kv::VK_UP, kv::VK_DOWN, kv::VK_LEFT, kv::VK_RIGHT};

  const bool exact = argc > 3 && std::string(argv[3]) == "exact";
  // Shifts and jitter well beyond what the driver was seen to produce.
  std::vector<Trial> trials;
  for (long long shift : {-60, 0, 60})
    if (!exact || shift == 0) trials.push_back({shift, {}});
  for (int k = 0; k < (exact ? 0 : 3); ++k) {
    Trial t{std::uniform_int_distribution<int>(-40, 40)(rng), {}};
    for (int i = 0; i < 4000; ++i)
      t.jitter.push_back(std::uniform_int_distribution<int>(-15, 25)(rng));
    trials.push_back(std::move(t));
  }

  std::vector<Press> script;
  std::vector<int> failures;  // per depth, for backtracking
  long long reached = 0, best = 0, furthest = 0;
  int dead_ends = 0;
  const long long lookahead = 2500;
  while (reached < goal) {
    const long long from = script.empty() ? 0 : script.back().ms;
    bool found = false;
    for (int attempt = 0; attempt < 12 && !found; ++attempt) {
      const long long gap = std::uniform_int_distribution<int>(15, 160)(rng) * 10;
      const int last = script.empty() ? 0 : script.back().key;
      int key;
      do key = keys[std::uniform_int_distribution<int>(0, 3)(rng)];
      while (key == last);
      script.push_back({from + gap, key});
      const long long horizon = std::min(goal, from + gap + lookahead);
      if (robust(script, horizon, trials)) {
        found = true;
        reached = horizon;
        failures.push_back(0);
      } else {
        script.pop_back();
      }
    }
    if (!found) {
      // Dead end: the trap was often laid well before it shut, so undo more
      // steps the longer no new ground has been won.
      ++dead_ends;
      int undo = 1 + (failures.empty() ? 0 : failures.back()++ / 3) + dead_ends / 6;
      while (undo-- > 0 && !script.empty()) {
        script.pop_back();
        failures.pop_back();
      }
      reached = script.empty() ? 0 : script.back().ms;
    }
    if (reached > furthest) {
      furthest = reached;
      dead_ends = 0;
    }
    if (reached > best + 10'000) {
      best = reached;
      if (std::FILE* f = std::fopen("script.partial", "w")) {
        std::fprintf(f, "# Survives %lld s\n", reached / 1000);
        for (const Press& p : script) std::fputs(line_of(p).c_str(), f);
        std::fclose(f);
      }
    }
    std::fprintf(stderr, "\r%lld s, %zu keys   ", reached / 1000, script.size());
  }
  std::fprintf(stderr, "\n");
  std::printf("# Survives %lld s; found by korvalen-find-survivor %s %s.\n", goal / 1000, argv[1],
              argv[2]);
  for (const Press& p : script) std::fputs(line_of(p).c_str(), stdout);
  return 0;
}
