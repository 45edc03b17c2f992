// The board's replay gives what korvalen-sim gave for the same script (the
// recorded replays' end lines), alone and with other games on other threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "board/game.h"
#include "board/refusal.h"

namespace {

namespace fs = std::filesystem;

// One replay from tests/replays: its file stem, the script text, and the points, rank and end time
// read from the last line of its .expected file.
struct Recorded {
  std::string name;
  std::string script;
  board::Outcome expected;
};

// Reads the whole file as bytes. A file that cannot be opened gives an empty string rather than an
// error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every replay whose simulator run ended on the results screen: its last line.
std::vector<Recorded> recorded_games() {
  std::vector<Recorded> out;
  for (const auto& f : fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "tests/replays")) {
    if (f.path().extension() != ".script") continue;
    std::string expected = slurp(fs::path(f.path()).replace_extension(".expected"));
    // The trailing newline is dropped so that rfind finds the newline before the last line. With a
    // single line, rfind gives npos, and npos + 1 wraps to 0, so the whole text is parsed.
    if (!expected.empty()) expected.pop_back();
    const auto end = nlohmann::json::parse(expected.substr(expected.rfind('\n') + 1));
    if (end.value("end", "") != "results") continue;
    // puntos is stored as a string and parsed with stoi, while t is read directly as a 64-bit
    // integer.
    out.push_back({f.path().stem().string(),
                   slurp(f.path()),
                   {std::stoi(end["puntos"].get<std::string>()), end["nivel"].get<std::string>(),
                    end["t"].get<std::int64_t>()}});
  }
  return out;
}

board::Outcome play(const std::string& text) {
  const board::GameLimits limits;
  return board::replay(board::read_game(text, limits), limits);
}

TEST(BoardGame, EveryRecordedGameGivesTheSimulatorsResult) {
  const auto games = recorded_games();
  // An empty or misplaced replay folder would otherwise let the test pass with nothing checked.
  ASSERT_GE(games.size(), 10u);
  for (const Recorded& g : games) {
    const board::Outcome got = play(g.script);
    EXPECT_EQ(got.points, g.expected.points) << g.name;
    EXPECT_EQ(got.rank, g.expected.rank) << g.name;
    EXPECT_EQ(got.end_ms, g.expected.end_ms) << g.name;
  }
}

TEST(BoardGame, GamesOnManyThreadsGiveWhatEachGivesAlone) {
  const auto games = recorded_games();
  std::vector<std::future<board::Outcome>> running;
  // Futures are pushed round by round in games order, so future i belongs to games[i %
  // games.size()]. The lambdas capture g by reference into games, which outlives every get below.
  for (int round = 0; round < 3; ++round)
    for (const Recorded& g : games)
      running.push_back(std::async(std::launch::async, [&g] { return play(g.script); }));
  for (std::size_t i = 0; i < running.size(); ++i) {
    const Recorded& g = games[i % games.size()];
    const board::Outcome got = running[i].get();
    EXPECT_EQ(got.points, g.expected.points) << g.name;
    EXPECT_EQ(got.rank, g.expected.rank) << g.name;
  }
}

// Comments, extra spaces and leading zeros on times do not reach the canonical script, so both
// texts give the same one.
TEST(BoardGame, TheSameEventsWrittenOtherwiseAreTheSameGame) {
  const board::GameLimits limits;
  const auto a =
      board::canonical_script(board::read_game("# a comment\n900 right\n0000950 up\n", limits));
  const auto b = board::canonical_script(board::read_game("900   right\n950 up # turn\n", limits));
  EXPECT_EQ(a, b);
}

struct Refused {
  const char* what;
  std::string script;
  int status;
  const char* message;
};

TEST(BoardGame, RefusesWhatIsNotAWholeGame) {
  std::string many;
  // 20 001 lines, one past the 20 000-event bound that the 413 case expects.
  for (int i = 0; i < 20'001; ++i) many += std::to_string(i) + " up\n";
  const std::vector<Refused> cases = {
      {"not a script", "hello\n", 400, "the script is not a game: line 1"},
      {"too many events", many, 413, "more than 20000 events"},
      {"closed before the end", "100 close\n", 422, "closed before its end"},
  };
  // Each case must throw board::Refusal with the given status and a message containing the given
  // text. A normal return is recorded as a failure.
  for (const Refused& c : cases) {
    try {
      play(c.script);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const board::Refusal& r) {
      EXPECT_EQ(r.status(), c.status) << c.what;
      EXPECT_NE(std::string(r.what()).find(c.message), std::string::npos)
          << c.what << ": " << r.what();
    }
  }
}

TEST(BoardGame, RefusesAGameThatOutlastsItsBound) {
  board::GameLimits limits;
  limits.max_game_ms = 1000;
  try {
    // An empty script is a game with no keys at all. The failure text puts that game at 4 s, over
    // the 1000 ms bound set above.
    board::replay(board::read_game("", limits), limits);
    ADD_FAILURE() << "a game of 4 s passed a bound of 1 s";
  } catch (const board::Refusal& r) {
    EXPECT_EQ(r.status(), 422);
    EXPECT_NE(std::string(r.what()).find("does not end within"), std::string::npos) << r.what();
  }
}

TEST(BoardGame, RefusesAReplayOverItsCpuBound) {
  board::GameLimits limits;
  // A zero CPU allowance makes the long recorded game exceed the bound however fast the machine
  // is.
  limits.max_cpu = std::chrono::milliseconds(0);
  const std::string survivor = slurp(fs::path(KV_SOURCE_DIR) / "tests/replays/long_game.script");
  try {
    board::replay(board::read_game(survivor, limits), limits);
    ADD_FAILURE() << "a long game replayed within no CPU time at all";
  } catch (const board::Refusal& r) {
    EXPECT_EQ(r.status(), 422);
    EXPECT_NE(std::string(r.what()).find("too long to replay"), std::string::npos) << r.what();
  }
}

}  // namespace
