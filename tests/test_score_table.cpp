// The ten best: who enters and where, the text they are kept in, and the
// store's rules (the best score of before, damage told once and left alone,
// two games writing together, a kill at any instant).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/name_prompt.h"
#include "frontend/score_table.h"
#include "frontend/table_keeper.h"
#include "platform/text.h"
#include "store_test_files.h"

namespace fs = std::filesystem;

namespace {

using store_test::lines;

// Builds an entry where only the points, name and script vary. The rank and date are fixed so that
// the texts below can be compared exactly. The default one-line script makes the entry watchable.
kv::TableEntry game(int points, std::string name = "", std::string script = "0 up\n") {
  kv::TableEntry e;
  e.points = points;
  e.name = std::move(name);
  e.rank = "Novato";
  e.date = "2026-12-13T13:55:57Z";
  e.script = std::move(script);
  return e;
}

// Names the entries P0, P1, ... by their index in the input, so names() afterwards shows where
// each one ended up after sorting.
kv::ScoreTable table_of(const std::vector<int>& points) {
  kv::ScoreTable t;
  for (std::size_t i = 0; i < points.size(); ++i)
    t.insert(game(points[i], "P" + std::to_string(i)));
  return t;
}

std::vector<std::string> names(const kv::ScoreTable& t) {
  std::vector<std::string> out;
  for (const kv::TableEntry& e : t.entries()) out.push_back(e.name);
  return out;
}

struct EnterCase {
  const char* name;
  std::vector<int> before;
  int points;
  // nullopt means the game does not enter. Otherwise the value is the index it is inserted at.
  std::optional<std::size_t> place;
  std::vector<std::string> after;  // names, the new game "new"
};

TEST(ScoreTable, WhoEntersAndWhere) {
  const std::vector<int> full = {90, 80, 70, 60, 50, 40, 30, 20, 10, 5};
  // Rules shown by these cases: a game equal to others goes below all of them; 0 points never
  // enters, even an empty table; a full table drops its tenth entry; and a score equal to the
  // tenth's 5 stays out.
  const EnterCase cases[] = {
      {"empty", {}, 7, 0, {"new"}},
      {"nothing scored", {}, 0, std::nullopt, {}},
      {"best", {20, 10}, 30, 0, {"new", "P0", "P1"}},
      {"between", {20, 10}, 15, 1, {"P0", "new", "P1"}},
      {"last", {20, 10}, 3, 2, {"P0", "P1", "new"}},
      {"a tie goes below", {20, 10}, 20, 1, {"P0", "new", "P1"}},
      {"ties keep their order", {20, 20}, 20, 2, {"P0", "P1", "new"}},
      {"full: the tenth falls out",
       full,
       55,
       4,
       {"P0", "P1", "P2", "P3", "new", "P4", "P5", "P6", "P7", "P8"}},
      {"full: equal to the tenth stays out",
       full,
       5,
       std::nullopt,
       {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}},
      {"full: below the tenth",
       full,
       4,
       std::nullopt,
       {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(c.name);
    kv::ScoreTable t = table_of(c.before);
    // enters() is asked before insert() changes the table, and it must agree with whether insert
    // gives a place.
    EXPECT_EQ(t.enters(c.points), c.place.has_value());
    EXPECT_EQ(t.insert(game(c.points, "new")), c.place);
    EXPECT_EQ(names(t), c.after);
    EXPECT_LE(t.size(), kv::kTableSize);
  }
}

TEST(ScoreTable, TextRoundTripAndIsReadable) {
  kv::ScoreTable t;
  // The name is UTF-8. The literal is split after \xAD so that "a" is not read as a further hex
  // digit of the escape.
  t.last_name =
      "Ana Mar\xC3\xAD"
      "a";
  t.insert(game(123,
                "Ana Mar\xC3\xAD"
                "a",
                "0 key 16\n400 up\n4630 left\n"));
  kv::TableEntry odd = game(40, "Jos\xC3\xA9");
  odd.rank = "-";   // a rank a lone dash would be mistaken for
  odd.script = "";  // an idle second game: watchable, with no input at all
  t.insert(odd);
  kv::TableEntry old;  // the best score of before: nothing but points
  old.points = 12;
  t.insert(old);
  const std::string text = kv::format_table(t);
  // Each entry line is: points, date, number of script lines, name and rank, followed by its
  // script lines. Spaces and a lone dash are written %-escaped (%20, %2D) because a bare "-"
  // stands for an absent field. That is why the old best writes as four dashes.
  EXPECT_EQ(text,
            "korvalen table 1\n"
            "last-name Ana%20Mar\xC3\xAD"
            "a\n"
            "entry 123 2026-12-13T13:55:57Z 3 Ana%20Mar\xC3\xAD"
            "a Novato\n"
            "0 key 16\n400 up\n4630 left\n"
            "entry 40 2026-12-13T13:55:57Z 0 Jos\xC3\xA9 %2D\n"
            "entry 12 - - - -\n");
  const kv::ScoreTable back = kv::parse_table(text);
  // Formatting the parsed table must give back the same bytes, so nothing is lost or reordered in
  // the round trip.
  EXPECT_EQ(kv::format_table(back), text);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].rank, "-");
  // An empty script still counts as watchable because its count is 0, not "-". The old best has no
  // script at all and is not watchable.
  EXPECT_TRUE(back[1].watchable());
  EXPECT_FALSE(back[2].watchable());
  EXPECT_EQ(back[0].script_line, 4);
  EXPECT_TRUE(back[0].same_game(t[0]));
}

struct DamageCase {
  const char* name;
  std::string text;
  const char* says;  // what the error reads, line and all
};

TEST(ScoreTable, DamagedTextsNameTheLineAndTheFault) {
  const std::string head = "korvalen table 1\n";
  // Each case must fail with its line number. Entries must be in non-increasing order of points,
  // since eleven equal ones only fail on their count. A name of 13 letters is one more than the 12
  // characters a name may hold.
  const DamageCase cases[] = {
      {"empty", "", "line 1: the file is empty"},
      {"another file", "40\n", "line 1: not a korvalen score table"},
      {"a newer version", "korvalen table 2\n", "line 1: version 2 of the table is not one"},
      {"cut short", head + "entry 5 - - - -", "line 2: the last line is cut short"},
      {"unknown record", head + "gossip x\n", "line 2: unknown record 'gossip'"},
      {"empty line", head + "\n", "line 2: an empty line"},
      {"too few fields", head + "entry 5 - -\n", "line 2: an entry holds points"},
      {"points", head + "entry five - - - -\n", "line 2: points 'five'"},
      {"zero points", head + "entry 0 - - - -\n", "line 2: points '0'"},
      {"date", head + "entry 5 yesterday - - -\n", "line 2: 'yesterday' is not a date"},
      {"month 13", head + "entry 5 2026-13-01T00:00:00Z - - -\n", "is not a date"},
      {"bad escape", head + "entry 5 - - Ana%2 -\n", "line 2: the name holds a '%'"},
      {"not a name", head + "entry 5 - - Ana! -\n", "line 2: the name is not a name"},
      {"too long a name", head + "entry 5 - - ABCDEFGHIJKLM -\n", "line 2: the name is not a name"},
      {"out of order", head + "entry 5 - - - -\nentry 6 - - - -\n",
       "line 3: an entry of 6 points after one of 5"},
      {"script too short", head + "entry 5 - 2 - -\n0 up\n",
       "line 2: the entry's script ends after 1 of 2 lines"},
      {"script line", head + "entry 5 - 1 - -\nentry 4 - - - -\n",
       "line 3: not a line of the entry's script"},
      {"eleven entries",
       head +
           [] {
             std::string s;
             for (int i = 0; i < 11; ++i) s += "entry 5 - - - -\n";
             return s;
           }(),
       "line 12: more than 10 entries"},
      {"last name after entries", head + "entry 5 - - - -\nlast-name Ana\n",
       "line 3: last-name comes once, before the entries"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      kv::parse_table(c.text);
      // Reached only if parsing did not throw. A damaged text read as a table is itself the
      // failure.
      ADD_FAILURE() << "read as a table";
    } catch (const kv::TableError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(NamePrompt, TakesWhatANameMayHold) {
  kv::NamePrompt p("");
  // The leading space is dropped, the double space collapses to one, "!", "×" and "€" are refused,
  // and ñ is kept. The two erases then remove "a" and the two-byte ñ, one character each.
  for (char32_t c : std::u32string(U" Ana  M\u00F1!\u00D7a\u20AC")) p.type(c);
  EXPECT_EQ(p.text(),
            "Ana M\xC3\xB1"
            "a");
  p.erase();
  p.erase();
  EXPECT_EQ(p.text(), "Ana M");
  for (char32_t c : std::u32string(U"ABCDEFGHIJ")) p.type(c);
  // "Ana M" is 5 characters, so only 7 of the 10 letters fit before the 12-character limit, and a
  // further type() returns false.
  EXPECT_EQ(p.chars(), kv::kMaxNameChars);
  EXPECT_EQ(p.text(), "Ana MABCDEFG");
  EXPECT_FALSE(p.type(U'Z'));
  // What the board takes, it takes; the offered name starts the prompt.
  EXPECT_EQ(kv::NamePrompt("Jos\xC3\xA9").text(), "Jos\xC3\xA9");
  EXPECT_EQ(kv::normalised_name("  Ana   Mar  "), "Ana Mar");
  // Trimming and collapsing of spaces happen here too. Bytes that are not valid UTF-8 give an
  // empty name instead of a partial one.
  EXPECT_EQ(kv::normalised_name("Ana\xE9"), "");  // not UTF-8
}

// The label face draws every character a name may hold, never the box it
// draws for a byte without a glyph.
TEST(NamePrompt, EveryCharacterANameMayHoldHasAGlyph) {
  // Rendering DEL gives the box drawn for a byte with no glyph, which serves as the reference.
  const std::vector<std::uint8_t> box = kv::render_text("\x7F", {13, true}).bits;
  for (char32_t cp = 0x21; cp <= 0xFF; ++cp) {
    if (!kv::name_char_allowed(cp)) continue;
    // Each code point goes in as one byte, so for 0x80 to 0xFF the byte equals the code point. Any
    // allowed character drawn as the box fails.
    EXPECT_NE(kv::render_text(std::string(1, static_cast<char>(cp)), {13, true}).bits, box)
        << "U+" << std::hex << static_cast<unsigned>(cp);
  }
}

class TableKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own new folder, which holds the best-score file and the table file and is
    // removed in TearDown.
    dir = store_test::fresh_folder("korvalen-table-");
    best = (dir / "best").string();
    path = (dir / "table").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // Writes raw bytes over the table, as another program would, without going through the keeper.
  void put(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string on_disk() const { return store_test::file_text(path); }
  kv::TableKeeper keeper(std::ostream& err, std::optional<int> old_best = std::nullopt) {
    return kv::TableKeeper(kv::table_file_store(path, best), err, old_best);
  }

  fs::path dir;
  std::string best, path;
};

// The best score of before joins the table as an entry of its own, until
// the table is first written and from then on.
TEST_F(TableKeeperTest, TheBestOfBeforeStandsInTheTable) {
  std::ostringstream err;
  {
    // With no table file yet, the old best of 50 appears as one unwatchable entry, and reading
    // alone must not create the file.
    kv::TableKeeper k = keeper(err, 50);
    ASSERT_EQ(k.table().size(), 1u);
    EXPECT_FALSE(k.table()[0].watchable());
    EXPECT_FALSE(fs::exists(path)) << "reading wrote the table";
    EXPECT_EQ(k.enter(game(60)), 0u);
    // 60 goes above the old 50 at place 0. The new 50 ties with the old one and goes below it, at
    // place 2.
    EXPECT_EQ(k.enter(game(50)), 2u) << "an equal game goes below the old best";
  }
  // Once the table has been written, its own old-best entry is kept, and the best of 70 passed
  // here is not added.
  kv::TableKeeper again = keeper(err, 70);  // a later best of an older program is not news
  ASSERT_EQ(again.table().size(), 3u);
  EXPECT_EQ(again.table()[1].points, 50);
  EXPECT_FALSE(again.table()[1].watchable());
  EXPECT_EQ(err.str(), "");
}

TEST_F(TableKeeperTest, EnteredUnderTheOfferedNameThenRenamed) {
  std::ostringstream err;
  kv::TableKeeper k = keeper(err);
  EXPECT_EQ(k.offered_name(), "Piloto");
  const kv::TableEntry g = game(30);
  ASSERT_EQ(k.enter(g), 0u);
  // A second keeper reads the file, so the entry is on disk under the offered name "Piloto" before
  // any rename.
  EXPECT_EQ(keeper(err).table()[0].name, "Piloto") << "not kept before the name was given";
  // A name that normalises to empty is refused. " Ana  Mar " is stored trimmed and collapsed, and
  // then becomes the name offered next time.
  EXPECT_FALSE(k.rename(g, "  "));
  EXPECT_TRUE(k.rename(g, " Ana  Mar "));
  kv::TableKeeper later = keeper(err);
  EXPECT_EQ(later.table()[0].name, "Ana Mar");
  EXPECT_EQ(later.offered_name(), "Ana Mar");
  EXPECT_EQ(err.str(), "");
}

// Whatever is wrong with the file, it is told once, never written over, and
// the game plays on without a table.
TEST_F(TableKeeperTest, DamagedTableIsToldOnceAndLeftAlone) {
  const std::string damaged = "korvalen table 1\nentry 5 - - - -\nentry 6 - - - -\n";
  put(damaged);
  std::ostringstream err;
  kv::TableKeeper k = keeper(err, 3);
  EXPECT_FALSE(k.keeping());
  EXPECT_TRUE(k.table().empty());
  EXPECT_FALSE(k.enter(game(100)));
  EXPECT_FALSE(k.rename(game(100), "Ana"));
  EXPECT_EQ(on_disk(), damaged);
  // Exactly one line of error text, naming the file path, the parse fault and that the file is
  // left alone.
  EXPECT_EQ(lines(err.str()), 1) << err.str();
  EXPECT_NE(err.str().find(path + ": damaged score table (line 3: an entry of 6 points"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("left as it is"), std::string::npos) << err.str();
}

TEST_F(TableKeeperTest, DamagedLaterByAnotherProgramIsLeftAlone) {
  std::ostringstream err;
  kv::TableKeeper k = keeper(err);
  ASSERT_EQ(k.enter(game(10)), 0u);
  // The first write succeeded. The file is then replaced with text that does not parse, so both
  // later enters fail, and the error is reported only once over the two.
  put("rubbish\n");
  EXPECT_FALSE(k.enter(game(20)));
  EXPECT_FALSE(k.enter(game(30)));
  EXPECT_EQ(on_disk(), "rubbish\n");
  EXPECT_EQ(lines(err.str()), 1) << err.str();
}

TEST_F(TableKeeperTest, UnwritableFolderKeepsTheRunsTableAndSaysSoOnce) {
  // A plain file sits where the folder should be, so neither the table nor the best file can be
  // created beneath it.
  const fs::path blocked = dir / "file-not-folder";
  std::ofstream(blocked) << "x";
  path = (blocked / "table").string();
  best = (blocked / "best").string();
  std::ostringstream err;
  kv::TableKeeper k = keeper(err);
  // Entries are still ranked in memory, so 20 goes above 10 at place 0 each time, while the
  // failure to write is reported once.
  EXPECT_EQ(k.enter(game(10)), 0u);
  EXPECT_EQ(k.enter(game(20)), 0u);
  EXPECT_EQ(k.table().size(), 2u);
  EXPECT_EQ(lines(err.str()), 1) << err.str();
  EXPECT_NE(err.str().find("playing on without it"), std::string::npos) << err.str();
}

#ifndef _WIN32
// Two games end together: B's entry is held back between its read and its
// replacement while A enters its own. A waits for B's hold and adds to what
// B wrote, so both stay.
TEST_F(TableKeeperTest, TwoGamesWritingTogetherKeepBoth) {
  std::ostringstream err;
  // This writes a table holding 5 first, so both games start from an existing file.
  keeper(err).enter(game(5, "", "0 up\n"));
  const pid_t game_b = ::fork();
  ASSERT_GE(game_b, 0);
  // The forked child is game B. The environment variable makes it hold its replacement for 1500
  // ms, and _exit ends the child without running the test framework's exit handlers in the copy.
  if (game_b == 0) {
    ::setenv("KORVALEN_TEST_HOLD_REPLACE_MS", "1500", 1);
    std::ostringstream quiet;
    keeper(quiet).enter(game(7, "", "0 down\n"));
    ::_exit(0);
  }
  auto b_is_held = [&] {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with("table.new-")) return true;
    return false;
  };
  // The parent polls for up to 1000 × 10 ms = 10 s for B's pending "table.new-" file, which shows
  // B is inside its held write.
  for (int i = 0; i < 1000 && !b_is_held(); ++i) ::usleep(10'000);
  ASSERT_TRUE(b_is_held()) << "game B never came to its write";
  kv::TableKeeper a = keeper(err);
  // A's 6 lands at place 1 only if A read the table after B's 7 was written, meaning A waited for
  // B's hold.
  EXPECT_EQ(a.enter(game(6, "", "0 left\n")), 1u);
  int status = 0;
  ::waitpid(game_b, &status, 0);
  const kv::ScoreTable t = keeper(err).table();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].points, 7);
  EXPECT_EQ(t[1].points, 6);
  EXPECT_EQ(t[2].points, 5);
  EXPECT_EQ(err.str(), "");
}

// A writer killed at many instants of its writes: every time the table
// reads whole, holding every game that was written before.
TEST_F(TableKeeperTest, KillAtAnyInstantLeavesOldOrNewTable) {
  std::string script;
  // 3000 script lines make every write long, so the kills are likely to land in the middle of one.
  for (int i = 0; i < 3000; ++i) script += std::to_string(i * 10) + " up\n";  // a long game
  std::size_t kept = 0;
  for (int round = 0; round < 60; ++round) {
    store_test::kill_writer_after(
        [&] {
          std::ostringstream quiet;
          kv::TableKeeper k = keeper(quiet);
          // The writer enters ever higher points until it is killed, so each completed write adds
          // a new top entry.
          for (int p = 1;; ++p) k.enter(game(p, "", script));
        },
        static_cast<useconds_t>((round * 7919) % 20000));
    std::ostringstream err;
    kv::TableKeeper after = keeper(err);
    ASSERT_EQ(err.str(), "") << "round " << round;
    // The table must read without errors and never lose an entry that an earlier round had already
    // completed.
    ASSERT_GE(after.table().size(), kept) << "round " << round << ": games were lost";
    kept = after.table().size();
  }
  EXPECT_GT(kept, 0u) << "no write ever finished: the kills came too early";
}
#endif

}  // namespace
