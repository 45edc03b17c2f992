// The desktop front end over the headless back-end: a paused game sees no time
// pass and resumes exactly, the forms never see the front end's keys, and the
// results screen leads to a fresh game or to the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/project1.h"
#include "demo/demo_backend.h"
#include "demo/script.h"
#include "frontend/front_end.h"
#include "frontend/front_window.h"
#include "game_fixture.h"
#include "platform/headless/headless_backend.h"
#include "platform/text.h"
#include "playfield/unit1.h"
#include "results/unit2.h"

namespace {

using kv::InputEvent;
using kv::Micros;
using K = InputEvent::Kind;

// One game through the front end; times given to it are the real clock's,
// in milliseconds.
struct FrontGame {
  explicit FrontGame(kv::FrontEnd::Options o = {}, kv::BestScore* best = nullptr, bool wait = false,
                     kv::TableKeeper* keeper = nullptr)
      : front(backend, o, [this](bool p) { sound_pauses.push_back(p); }), table(keeper) {
    front.on_text_input([this](bool on) { text_input.push_back(on); });
    start(best, wait);
  }
  void start(kv::BestScore* best = nullptr, bool wait = false) {
    project.reset();
    project = std::make_unique<Project1>(front);
    project->Create();
    front.begin_game(
        project->Form1->Port(), project->Form2->Port(), [this] { return project->unit1.segundos; },
        best, table, [] { return std::string("Novato"); }, [] { return std::string("0 up\n"); });
    if (wait) front.wait_for_player();
    project->Application.Start();
  }
  kv::WindowPort* real(kv::TForm* f) const {
    return static_cast<kv::FrontWindow*>(f->Port())->inner();
  }
  void key(long long ms, int vk, kv::WindowPort* w = nullptr, bool repeat = false) {
    backend.inject(ms * 1000, {K::Key, w, vk, repeat});
  }
  // Typed as SDL hands it over: the key, then its character.
  void type(long long ms, const std::u32string& text) {
    for (const char32_t c : text) {
      if (c < 0x80)
        key(ms, c >= 'a' && c <= 'z' ? static_cast<int>(c - 'a' + 'A') : static_cast<int>(c));
      backend.inject(ms * 1000, {K::Text, nullptr, static_cast<int>(c)});
    }
  }
  void run_to(long long ms) {
    kv::TApplication& app = project->Application;
    for (;;) {
      if (app.Terminated()) return;
      const Micros lost = backend.now() - front.now();
      const Micros due = front.paused() ? kv::kNever : app.NextDue() + lost;
      if (std::min(due, backend.next_input()) > ms * 1000) return;
      app.ProcessInstant();
    }
  }
  kv::Surface shown(kv::TForm* f) const { return real(f)->surface(); }

  kv::HeadlessBackend backend{true};
  std::vector<bool> sound_pauses;
  std::vector<bool> text_input;
  kv::FrontEnd front;
  kv::TableKeeper* table = nullptr;
  std::unique_ptr<Project1> project;
};

// A table of the ten best in a folder of its own.
struct TableFolder {
  TableFolder() {
    std::filesystem::remove_all(dir);
    keeper = std::make_unique<kv::TableKeeper>(
        kv::table_file_store((dir / "table").string(), (dir / "best").string()), err);
  }
  ~TableFolder() { std::filesystem::remove_all(dir); }
  kv::ScoreTable on_disk() {
    std::ostringstream quiet;
    return kv::TableKeeper(kv::table_file_store((dir / "table").string(), (dir / "best").string()),
                           quiet)
        .table();
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("korvalen-front-table-" + std::to_string(::getpid()));
  std::ostringstream err;
  std::unique_ptr<kv::TableKeeper> keeper;
};

bool same_pixels(kv::Surface a, kv::Surface b, kv::Rect r) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (a.at(x, y) != b.at(x, y)) return false;
  return true;
}

bool has_pixel(kv::Surface s, kv::Rect r, std::uint32_t px) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (s.at(x, y) == px) return true;
  return false;
}

const kv::Rect kFieldMiddle = kv::Rect::of(287, 224, 100, 40);

// The same game at the same instant of its own time, on screen as well.
void expect_same_game(const FrontGame& plain, const FrontGame& other) {
  const Unit1 &a = plain.project->unit1, &b = other.project->unit1;
  EXPECT_EQ(a.segundos, b.segundos);
  EXPECT_EQ(a.navex, b.navex);
  EXPECT_EQ(a.navey, b.navey);
  EXPECT_EQ(a.direccion, b.direccion) << "a key reached the field when it should not have";
  EXPECT_EQ(a.meteorox, b.meteorox);
  EXPECT_EQ(a.meteoroy, b.meteoroy);
  EXPECT_EQ(a.numerito, b.numerito);
  EXPECT_EQ(plain.backend.sounds_started.size(), other.backend.sounds_started.size());
  if (plain.project->Form1 && other.project->Form1) {
    EXPECT_TRUE(same_pixels(plain.shown(plain.project->Form1), other.shown(other.project->Form1),
                            kv::Rect::of(0, 0, 674, 488)))
        << "the picture differs from the plain game's";
  }
}

// Three pauses, with arrow keys pressed while paused, against the same game
// never paused: the game is the same at every instant of its own time, the
// sign shows only while paused, and the sounds are held and let go each time.
TEST(FrontEnd, PausedGameResumesExactly) {
  FrontGame plain, paused;
  for (FrontGame* g : {&plain, &paused}) g->key(200, kv::VK_UP);  // up, away from the meteor
  // (real ms, key): pause for 2500, 500 and 2000 ms.
  const std::vector<std::pair<long long, int>> presses = {
      {1500, 'P'},          {2000, kv::VK_LEFT},         {4000, 'P'},         {6000, kv::VK_PAUSE},
      {6500, kv::VK_PAUSE}, {7000, kv::VK_GAMEPAD_MENU}, {8000, kv::VK_DOWN}, {9000, 'P'}};
  for (auto [ms, vk] : presses) paused.key(ms, vk);

  // The game's own time against the real clock's, pause by pause.
  const auto real = [](long long t) {
    return t + (t >= 1500) * 2500 + (t >= 3500) * 500 + (t >= 4000) * 2000;
  };
  for (long long t : {1000, 1499, 3000, 3700, 6000, 9000}) {
    plain.run_to(t);
    paused.run_to(real(t));
    SCOPED_TRACE(t);
    expect_same_game(plain, paused);
    if (t == 1499) {
      paused.run_to(1800);
      EXPECT_TRUE(paused.front.paused());
      EXPECT_TRUE(has_pixel(paused.shown(paused.project->Form1), kFieldMiddle, 0x00FF00))
          << "no sign over the field while paused";
      EXPECT_NE(paused.project->Form1->GetSurface().pixels,
                paused.shown(paused.project->Form1).pixels)
          << "the field paints into the window under the sign";
    }
  }
  EXPECT_EQ(paused.sound_pauses, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_FALSE(paused.front.paused());
  // Nothing over the field any more: it paints straight into the window, with
  // no copy of its picture kept.
  EXPECT_EQ(paused.project->Form1->GetSurface().pixels, paused.shown(paused.project->Form1).pixels);
}

// Nobody at the keyboard yet: the field shows its first picture and a
// prompt, and nothing moves. The first key starts the game and steers, as a
// key pressed at its first instant; the game is then the plain one.
TEST(FrontEnd, TheFieldWaitsForTheFirstKeyWhichAlsoCounts) {
  FrontGame plain, waiting({}, nullptr, true);
  plain.key(0, kv::VK_UP);
  waiting.run_to(5000);
  EXPECT_TRUE(waiting.front.waiting());
  EXPECT_EQ(waiting.project->unit1.segundos, 0);
  EXPECT_EQ(waiting.project->unit1.meteoroy, Unit1{}.meteoroy);
  EXPECT_TRUE(has_pixel(waiting.shown(waiting.project->Form1), kFieldMiddle, 0x00FF00))
      << "no prompt over the waiting field";
  EXPECT_EQ(waiting.sound_pauses, std::vector<bool>{true}) << "the theme did not wait";
  waiting.key(5000, kv::VK_UP);
  for (long long t : {0, 400, 1000, 2500, 8000}) {
    plain.run_to(t);
    waiting.run_to(5000 + t);
    SCOPED_TRACE(t);
    expect_same_game(plain, waiting);
  }
  EXPECT_EQ(waiting.sound_pauses, (std::vector<bool>{true, false}));
}

TEST(FrontEnd, FocusPausesOnlyWhenAsked) {
  for (bool autopause : {false, true}) {
    SCOPED_TRACE(autopause);
    FrontGame g({autopause});
    g.run_to(500);
    g.front.focus_left();
    EXPECT_EQ(g.front.paused(), autopause);
    // Coming back: the focus change still means what it always meant, once
    // the player ends the pause.
    g.backend.inject(2000'000, {K::Deactivate, nullptr, 0});
    g.backend.inject(2000'000, {K::Activate, nullptr, 0});
    g.key(3000, 'P');
    g.run_to(3000);
    EXPECT_EQ(g.front.paused(), !autopause) << "the pause key toggles, whatever began the pause";
    if (autopause) {
      EXPECT_EQ(g.project->Application.ActiveForm(), g.project->Form1);
      EXPECT_EQ(g.project->unit1.segundos, 0) << "time passed while the focus was away";
    }
  }
}

// A browser tab hidden and shown again: the pause it brings ends with it, but
// a pause the player chose outlasts it.
TEST(FrontEnd, AwayPausesUntilBackUnlessThePlayerPaused) {
  for (bool by_player : {false, true}) {
    SCOPED_TRACE(by_player);
    FrontGame g;
    if (by_player) g.key(400, 'P');
    g.run_to(500);
    g.front.set_away(true);
    EXPECT_TRUE(g.front.paused());
    g.front.set_away(false);
    EXPECT_EQ(g.front.paused(), by_player);
  }
}

struct ResultsCase {
  const char* name;
  int vk;
  bool to_results_window;
  bool again;
  bool ends;
  bool can_quit = true;  // a page cannot end itself
  bool repeat = false;   // the keyboard repeating a key held from the game
};

TEST(FrontEnd, KeysOnTheResultsScreen) {
  const ResultsCase cases[] = {
      {"Enter", kv::VK_RETURN, true, true, true},
      {"Space", kv::VK_SPACE, true, true, true},
      {"pad A", kv::VK_GAMEPAD_A, false, true, true},
      {"a tap", kv::VK_LBUTTON, true, true, true},
      {"Escape", kv::VK_ESCAPE, true, false, true},
      {"a letter", 'X', true, false, false},
      {"Escape where nothing ends", kv::VK_ESCAPE, true, false, false, false},
      {"Enter where nothing ends", kv::VK_RETURN, true, true, true, false},
      {"Enter held from the game", kv::VK_RETURN, true, false, false, true, true},
      {"Space held from the game", kv::VK_SPACE, true, false, false, true, true},
  };
  for (const ResultsCase& c : cases) {
    SCOPED_TRACE(c.name);
    FrontGame g({.quit = c.can_quit});
    g.run_to(6000);  // no steering: the meteor wrecks the ship, results at ~4.6 s
    ASSERT_EQ(g.project->Form1, nullptr);
    g.key(7000, c.vk, c.to_results_window ? g.real(g.project->Form2) : nullptr, c.repeat);
    g.run_to(7000);
    EXPECT_EQ(g.project->Application.Terminated(), c.ends);
    EXPECT_EQ(g.front.play_again(), c.again);
  }
}

TEST(FrontEnd, PlayingKeysOnTheFieldDoNotEndTheGame) {
  FrontGame g;
  for (int vk : {kv::VK_RETURN, kv::VK_SPACE, kv::VK_ESCAPE, kv::VK_GAMEPAD_A, kv::VK_LBUTTON})
    g.key(500, vk, g.real(g.project->Form1));
  g.run_to(1000);
  EXPECT_FALSE(g.project->Application.Terminated());
  EXPECT_FALSE(g.front.play_again());
}

// M switches the sound on the field, on the results screen and while paused.
TEST(FrontEnd, MTogglesTheSoundAnywhere) {
  FrontGame g;
  int toggles = 0;
  g.front.on_mute([&] { ++toggles; });
  g.key(100, 'M');
  g.key(200, 'P');
  g.key(300, 'M');
  g.key(400, 'P');
  g.run_to(6000);
  ASSERT_EQ(g.project->Form1, nullptr);
  g.key(7000, 'M', g.real(g.project->Form2));
  g.run_to(7000);
  EXPECT_EQ(toggles, 3);
}

TEST(FrontEnd, EscapeEndsADemoOnTheField) {
  FrontGame g({.again = false, .escape_ends = true});
  g.key(500, kv::VK_ESCAPE, g.real(g.project->Form1));
  g.run_to(1000);
  EXPECT_TRUE(g.project->Application.Terminated());
}

TEST(FrontEnd, AnotherGameStartsAfreshAndTheBestIsKept) {
  const auto dir = std::filesystem::temp_directory_path() / "korvalen-front-end-best";
  std::filesystem::remove_all(dir);
  std::ostringstream err;
  kv::BestScore best((dir / "best").string(), err);
  FrontGame g({}, &best);
  g.run_to(6000);
  const int first = g.project->unit1.segundos;
  ASSERT_GT(first, 0);
  EXPECT_EQ(best.best(), first);
  // The results screen shows its lines over the form's own picture only.
  const kv::Rect hint = kv::Rect::of(150, 430, 380, 20), record = kv::Rect::of(46, 84, 80, 30);
  for (kv::Rect r : {hint, record}) {
    EXPECT_TRUE(has_pixel(g.shown(g.project->Form2), r, 0x00FF00));
    EXPECT_FALSE(has_pixel(g.project->Form2->GetSurface(), r, 0x00FF00));
  }
  g.key(7000, kv::VK_RETURN, g.real(g.project->Form2));
  g.run_to(7000);
  ASSERT_TRUE(g.front.play_again());

  g.start(&best);
  EXPECT_FALSE(g.front.play_again());
  const Unit1 fresh;
  EXPECT_EQ(g.project->unit1.segundos, 0);
  EXPECT_EQ(g.project->unit1.navex, fresh.navex);
  EXPECT_EQ(g.project->unit1.navey, fresh.navey);
  EXPECT_TRUE(g.project->Form1->Visible());
  EXPECT_FALSE(g.project->Form2->Visible());
  g.run_to(7000 + 6000);
  EXPECT_EQ(g.project->Form1, nullptr) << "the second game did not end like the first";
  EXPECT_EQ(g.project->unit1.segundos, first);
  EXPECT_EQ(err.str(), "");
  std::filesystem::remove_all(dir);
}

// A game that enters the table is kept at once under the offered name; the
// prompt takes what a name may hold and nothing reaches the results form or
// the pause, mute and play-again keys until Enter keeps the name.
TEST(FrontEnd, NamePromptTakesTheNameAndThenLetsGo) {
  TableFolder t;
  FrontGame g({}, nullptr, false, t.keeper.get());
  int toggles = 0;
  g.front.on_mute([&] { ++toggles; });
  g.run_to(6000);
  ASSERT_EQ(g.project->Form1, nullptr);
  EXPECT_TRUE(g.front.naming());
  EXPECT_EQ(g.front.entered(), 0u);
  EXPECT_EQ(g.text_input, std::vector<bool>{true});
  ASSERT_EQ(t.on_disk().size(), 1u);
  EXPECT_EQ(t.on_disk()[0].name, "Piloto") << "not kept before the name";
  EXPECT_EQ(t.on_disk()[0].rank, "Novato");
  EXPECT_EQ(t.on_disk()[0].script, "0 up\n");
  kv::WindowPort* res = g.real(g.project->Form2);
  for (int i = 0; i < 6; ++i) g.key(7000, kv::VK_BACK, res);
  // Two spaces make one, '!' and the euro sign are refused, P and M are
  // letters here, and a name stops at 12.
  g.type(7000, U"pm  !\u20AC\u00F1abcdefghijkl");
  g.key(7000, kv::VK_RETURN, res, true);  // held from the game: names nothing
  g.run_to(7000);
  EXPECT_TRUE(g.front.naming());
  EXPECT_FALSE(g.front.paused());
  EXPECT_EQ(toggles, 0);
  EXPECT_FALSE(g.project->Application.Terminated());
  // The name being typed shows in its row, over the form's own picture only.
  const kv::Rect row = kv::Rect::of(40, 137, 150, 14);
  EXPECT_TRUE(has_pixel(g.shown(g.project->Form2), row, 0xFFFF80));
  EXPECT_FALSE(has_pixel(g.project->Form2->GetSurface(), row, 0xFFFF80));
  g.key(8000, kv::VK_RETURN, res);
  g.run_to(8000);
  EXPECT_FALSE(g.front.naming());
  EXPECT_FALSE(g.front.play_again()) << "the Enter that kept the name also played again";
  EXPECT_EQ(g.text_input, (std::vector<bool>{true, false}));
  EXPECT_EQ(t.on_disk()[0].name,
            "pm \xC3\xB1"
            "abcdefgh");
  EXPECT_EQ(t.on_disk().last_name, t.on_disk()[0].name);
  g.key(9000, kv::VK_RETURN, res);
  g.run_to(9000);
  EXPECT_TRUE(g.front.play_again());
  EXPECT_EQ(t.err.str(), "");
}

TEST(FrontEnd, EscapeOrClosingDuringThePromptKeepsTheGame) {
  for (const K how : {K::Key, K::Close}) {
    SCOPED_TRACE(how == K::Key ? "Escape" : "closed");
    TableFolder t;
    FrontGame g({}, nullptr, false, t.keeper.get());
    g.run_to(6000);
    ASSERT_TRUE(g.front.naming());
    g.type(7000, U"Zed");
    g.backend.inject(7500'000, {how, g.real(g.project->Form2), kv::VK_ESCAPE});
    g.run_to(7500);
    EXPECT_TRUE(g.project->Application.Terminated());
    ASSERT_EQ(t.on_disk().size(), 1u);
    EXPECT_EQ(t.on_disk()[0].name, "Piloto");
  }
}

// The page names the game from its own text field: no prompt, no typed text.
TEST(FrontEnd, NameGivenFromOutside) {
  TableFolder t;
  FrontGame g({.name_outside = true}, nullptr, false, t.keeper.get());
  g.run_to(6000);
  EXPECT_FALSE(g.front.naming());
  EXPECT_EQ(g.front.entered(), 0u);
  EXPECT_TRUE(g.text_input.empty());
  EXPECT_FALSE(g.front.give_name("no!"));
  EXPECT_TRUE(g.front.give_name("Ana"));
  EXPECT_EQ(t.on_disk()[0].name, "Ana");
  g.key(7000, kv::VK_RETURN, g.real(g.project->Form2));
  g.run_to(7000);
  EXPECT_TRUE(g.front.play_again());
}

// Every game recorded above the front end, as the desktop does: the first
// waits for the player, the second starts at once; each one's script, kept
// in the table, replays on the simulator's clock to the points it showed.
TEST(FrontEnd, EachGamesRecordedScriptReplaysToItsPoints) {
  TableFolder t;
  kv::HeadlessBackend backend(false);
  kv::FrontEnd front(backend, {});
  demo::DemoBackend rec(front, demo::DemoBackend::KeepEveryGame{}, nullptr);
  const auto at = [&](long long ms, InputEvent ev) { backend.inject(ms * 1000, ev); };
  // First game: nobody there for 3 s, then Up starts it; a few turns.
  at(3000, {K::Key, nullptr, kv::VK_UP});
  at(3700, {K::Key, nullptr, kv::VK_LEFT});
  at(5200, {K::Key, nullptr, kv::VK_UP});
  at(6100, {K::Key, nullptr, kv::VK_RIGHT});
  std::vector<int> shown;
  for (int round = 0; round < 2; ++round) {
    rec.begin_game();
    Project1 p(rec);
    rec.watch(p.Application);
    p.Create();
    front.begin_game(
        p.Form1->Port(), p.Form2->Port(), [&] { return p.unit1.segundos; }, nullptr, t.keeper.get(),
        [&] { return kv::cp1252_to_utf8(p.RankText().value_or("")); },
        [&] { return rec.recorded(); });
    if (round == 0) front.wait_for_player();
    p.Application.Start();
    while (!front.naming() && backend.now() < 600'000'000) p.Application.ProcessInstant();
    ASSERT_TRUE(front.naming()) << "round " << round;
    shown.push_back(p.unit1.segundos);
    const long long end = backend.now() / 1000;
    at(end + 100, {K::Key, nullptr, kv::VK_RETURN});  // keeps the name
    at(end + 200, {K::Key, nullptr, kv::VK_RETURN});  // another game
    if (round == 0) at(end + 900, {K::Key, nullptr, kv::VK_DOWN});
    while (!front.play_again()) p.Application.ProcessInstant();
  }
  const kv::ScoreTable table = t.on_disk();
  ASSERT_EQ(table.size(), 2u);
  for (const kv::TableEntry& e : table.entries()) {
    SCOPED_TRACE(*e.script);
    std::istringstream in(*e.script);
    Game replay;
    for (const demo::ScriptEvent& ev : demo::parse_script(in).events) replay.key(ev.ms, ev.key);
    replay.run_to(600'000);
    EXPECT_EQ(replay.form1(), nullptr);
    EXPECT_EQ(replay.u.segundos, e.points);
    // The rank as the results screen of the replay (and the board) shows it.
    replay.run_to(replay.backend.now() / 1000 + 100);
    EXPECT_EQ(kv::cp1252_to_utf8(replay.form2()->Label8->Caption()), e.rank);
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), e.points) != shown.end());
  }
  EXPECT_TRUE(table[0].script->starts_with("0 up\n"))
      << "the first key is not the game's first instant";
  EXPECT_EQ(t.err.str(), "");
}

}  // namespace
