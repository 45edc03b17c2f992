// The board's order, places and one entry per script, against SQLite in a
// temporary file and, when KORVALEN_TEST_POSTGRES names a database (see
// postgres_store.sh), against PostgreSQL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "board/store.h"

namespace {

namespace fs = std::filesystem;

// Every game gets rank Novicio and a digest built from its script, so distinct scripts always have
// distinct digests.
board::NewGame game(const std::string& name, int points, const std::string& script) {
  return {name, points, "Novicio", script, "digest of " + script};
}

// Runs each test against the backend named by the parameter. sqlite uses a per-process temporary
// folder; postgres uses the database named in KORVALEN_TEST_POSTGRES, or the test is skipped.
class BoardStore : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      dir_ = fs::temp_directory_path() / ("korvalen-board-test-" + std::to_string(::getpid()));
      fs::create_directories(dir_);
      store_ = board::open_store((dir_ / "board.db").string());
      return;
    }
    const char* pg = std::getenv("KORVALEN_TEST_POSTGRES");
    // GTEST_SKIP returns from SetUp, so open_store is never reached without a database.
    if (!pg) GTEST_SKIP() << "KORVALEN_TEST_POSTGRES is not set (postgres_store.sh sets it)";
    store_ = board::open_store(pg);
  }
  void TearDown() override {
    // The store is closed before its folder is removed. dir_ stays empty for postgres, so nothing
    // is deleted there.
    store_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Wraps Store::add's out-parameter. added reports whether a new entry was made, and the returned
  // entry is either the new one or the one already holding that script.
  board::Entry add(const board::NewGame& g, bool* added = nullptr) {
    bool a = false;
    board::Entry e = store_->add(g, a);
    if (added) *added = a;
    return e;
  }

  fs::path dir_;
  std::unique_ptr<board::Store> store_;
};

TEST_P(BoardStore, BestFirstAndTheEarlierGameKeepsItsPlace) {
  // Scripts unique to this run, so a shared database may hold others' games.
  const std::string run = std::to_string(::getpid()) + GetParam();
  // A and C tie on points, and A, added first, keeps the better place, giving B 1, A 2 and C 3.
  const auto a = add(game("A", 10'000'010, run + "a"));
  const auto b = add(game("B", 10'000'030, run + "b"));
  const auto c = add(game("C", 10'000'010, run + "c"));
  EXPECT_EQ(a.place, 1) << "alone on an empty board";
  EXPECT_EQ(store_->find(b.id)->place, 1);
  EXPECT_EQ(store_->find(a.id)->place, 2);
  EXPECT_EQ(store_->find(c.id)->place, 3);
  const auto top = store_->top(3);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].id, b.id);
  EXPECT_EQ(top[1].id, a.id);
  EXPECT_EQ(top[2].id, c.id);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(top[i].place, i + 1);
  EXPECT_EQ(store_->top(1).size(), 1u);
}

TEST_P(BoardStore, AScriptIsOnTheBoardOnce) {
  const std::string run = std::to_string(::getpid()) + GetParam() + "once";
  bool added = false;
  const auto first = add(game("First", 7, run), &added);
  EXPECT_TRUE(added);
  // The same script under another name makes no new entry; the first entry, still named First,
  // comes back.
  const auto again = add(game("Second", 7, run), &added);
  EXPECT_FALSE(added);
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(again.name, "First");
}

TEST_P(BoardStore, AnEntryAndItsScriptAreFoundByItsId) {
  const std::string run = std::to_string(::getpid()) + GetParam() + "find";
  const auto e = add(game("Ñandú 7", 12, run));
  const auto found = store_->find(e.id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "Ñandú 7");
  EXPECT_EQ(found->points, 12);
  EXPECT_EQ(found->rank, "Novicio");
  EXPECT_EQ(found->place, e.place);
  EXPECT_EQ(found->date.size(), 20u) << found->date;  // 2026-01-02T03:04:05Z
  EXPECT_EQ(store_->script(e.id), run);
  // An id a million past the new one is expected to be absent, and both lookups then return empty.
  EXPECT_FALSE(store_->find(e.id + 1'000'000));
  EXPECT_FALSE(store_->script(e.id + 1'000'000));
}

TEST_P(BoardStore, TextComesBackAsItWentIn) {
  // Bound parameters, never spliced: quotes and the like are just text.
  const std::string run = std::to_string(::getpid()) + GetParam() + "'; DROP TABLE games; --";
  const auto e = add(game("O'Brien", 3, run));
  EXPECT_EQ(store_->find(e.id)->name, "O'Brien");
  EXPECT_EQ(store_->script(e.id), run);
}

// Each instance is named after its backend, sqlite or postgres.
INSTANTIATE_TEST_SUITE_P(Databases, BoardStore, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
