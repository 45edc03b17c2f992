// The best score between runs: what each kind of file on disk gives, what is
// written back, and that no instant of a kill leaves a broken file.
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "frontend/best_score.h"
#include "store_test_files.h"

namespace fs = std::filesystem;

namespace {

using store_test::lines;

class BestScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = store_test::fresh_folder("korvalen-best-");
    path = (dir / "korvalen" / "best").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  void put(const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::optional<std::string> on_disk() const {
    if (!fs::exists(path)) return std::nullopt;
    return store_test::file_text(path);
  }
  // Whatever besides the best file and its lock sits in its folder
  // (left-over temporaries).
  int strays() const {
    int n = 0;
    if (fs::exists(fs::path(path).parent_path()))
      for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        n += e.path().filename() != "best" && e.path().filename() != "best.lock";
    return n;
  }

  fs::path dir;
  std::string path;
};

struct Case {
  const char* name;
  std::optional<std::string> file;  // none: no file at all
  int points;
  std::optional<int> best_before;
  bool new_best;
  std::optional<std::string> file_after;
  bool complains;
};

const Case kCases[] = {
    {"no file", std::nullopt, 17, std::nullopt, true, "17\n", false},
    {"no file, no points", std::nullopt, 0, std::nullopt, false, std::nullopt, false},
    {"lower score", "40\n", 12, 40, false, "40\n", false},
    {"equal score", "40\n", 40, 40, false, "40\n", false},
    {"higher score", "40\n", 41, 40, true, "41\n", false},
    {"zero best", "0\n", 3, 0, true, "3\n", false},
    {"letters", "forty\n", 99, std::nullopt, false, "forty\n", true},
    {"trailing junk", "40x\n", 99, std::nullopt, false, "40x\n", true},
    {"cut short", "4", 99, std::nullopt, false, "4", true},
    {"empty", "", 99, std::nullopt, false, "", true},
    {"negative", "-5\n", 99, std::nullopt, false, "-5\n", true},
    {"leading zero", "040\n", 99, std::nullopt, false, "040\n", true},
    {"overflow", "99999999999999999999\n", 99, std::nullopt, false, "99999999999999999999\n", true},
    {"two lines", "40\n41\n", 99, std::nullopt, false, "40\n41\n", true},
    {"nul bytes", std::string("4\0\n", 3), 99, std::nullopt, false, std::string("4\0\n", 3), true},
};

TEST_F(BestScoreTest, TableOfFiles) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "korvalen");
    if (c.file) put(*c.file);
    std::ostringstream err;
    kv::BestScore best(path, err);
    EXPECT_EQ(best.best(), c.best_before);
    EXPECT_EQ(best.offer(c.points), c.new_best);
    EXPECT_EQ(on_disk(), c.file_after);
    // Playing again in the same run: a damaged file is still left alone and
    // told about only once.
    best.offer(c.points + 1000);
    if (c.complains) {
      EXPECT_EQ(on_disk(), c.file_after);
      EXPECT_NE(err.str().find(path), std::string::npos) << err.str();
      EXPECT_NE(err.str().find("damaged"), std::string::npos) << err.str();
      EXPECT_EQ(lines(err.str()), 1) << err.str();
    } else {
      EXPECT_EQ(on_disk(), std::to_string(c.points + 1000) + "\n");
      EXPECT_EQ(err.str(), "");
    }
    EXPECT_EQ(strays(), 0);
  }
}

TEST_F(BestScoreTest, UnreadableFileIsLeftAlone) {
  fs::create_directories(path);  // a folder where the file should be
  std::ostringstream err;
  kv::BestScore best(path, err);
  EXPECT_FALSE(best.best());
  EXPECT_FALSE(best.offer(50));
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
}

TEST_F(BestScoreTest, UnwritableFolderPlaysOnAndSaysSoOnce) {
  // A plain file where the folder should be: no folder can be made there,
  // whoever runs the test.
  fs::create_directories(dir);
  std::ofstream(dir / "korvalen") << "not a folder";
  std::ostringstream err;
  kv::BestScore best(path, err);
  EXPECT_TRUE(best.offer(30));  // still a new best for this run
  EXPECT_EQ(best.best(), 30);
  EXPECT_TRUE(best.offer(31));
  EXPECT_FALSE(best.offer(5));
  EXPECT_EQ(lines(err.str()), 1) << err.str();
  EXPECT_NE(err.str().find("playing on"), std::string::npos) << err.str();
}

TEST_F(BestScoreTest, NoSaveKeepsNothing) {
  std::ostringstream err;
  kv::BestScore best("", err);
  EXPECT_FALSE(best.offer(30));
  EXPECT_FALSE(best.best());
  EXPECT_FALSE(fs::exists(dir / "korvalen"));
  EXPECT_EQ(err.str(), "");
}

TEST_F(BestScoreTest, AnotherRunsHigherBestIsKept) {
  put("10\n");
  std::ostringstream err;
  kv::BestScore best(path, err);
  put("60\n");  // a second instance finished meanwhile
  EXPECT_FALSE(best.offer(50));
  EXPECT_EQ(on_disk(), "60\n");
  EXPECT_EQ(best.best(), 60);
}

// A player's folders may be named in any script: the path is UTF-8 on every
// system, and Windows must not narrow it to its ANSI code page.
TEST_F(BestScoreTest, FolderNamedBeyondAscii) {
  const std::u8string folder = (dir / u8"Jugador ñandú Łódź 星").u8string() + u8"/korvalen";
  const std::string utf8_path = std::string(folder.begin(), folder.end()) + "/best";
  std::ostringstream err;
  EXPECT_TRUE(kv::BestScore(utf8_path, err).offer(42));
  kv::BestScore again(utf8_path, err);
  EXPECT_EQ(again.best(), 42);
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(fs::exists(fs::path(folder) / "best"));
}

#ifdef _WIN32
TEST(BestScorePath, InTheGamesAppDataFolder) {
  const char* appdata = std::getenv("APPDATA");
  ASSERT_NE(appdata, nullptr);
  EXPECT_EQ(kv::default_best_score_path(), std::string(appdata) + "\\korvalen\\best");
}
#else
TEST(BestScorePath, FollowsTheStateFolder) {
  const char* home = std::getenv("HOME");
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string saved_home = home ? home : "", saved_state = state ? state : "";
  setenv("HOME", "/home/p", 1);
  setenv("XDG_STATE_HOME", "/st", 1);
  EXPECT_EQ(kv::default_best_score_path(), "/st/korvalen/best");
  setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored, as the convention says
  EXPECT_EQ(kv::default_best_score_path(), "/home/p/.local/state/korvalen/best");
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(kv::default_best_score_path(), "/home/p/.local/state/korvalen/best");
  unsetenv("HOME");
  EXPECT_EQ(kv::default_best_score_path(), "");
  if (home) setenv("HOME", saved_home.c_str(), 1);
  if (state) setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
}

// A writer killed at many instants, from before its first write to the middle
// of later ones: every time, the file reads as a best that was written whole.
TEST_F(BestScoreTest, KillAtAnyInstantLeavesOldOrNewBest) {
  put("1\n");
  int last = 1;
  for (int round = 0; round < 150; ++round) {
    // Spread over the first few writes (each costs two fsyncs).
    store_test::kill_writer_after(
        [&] {
          std::ostringstream quiet;
          kv::BestScore best(path, quiet);
          for (int p = last + 1;; ++p) best.offer(p);
        },
        static_cast<useconds_t>((round * 7919) % 4000));
    std::ostringstream err;
    kv::BestScore after(path, err);
    ASSERT_EQ(err.str(), "") << "round " << round;
    ASSERT_TRUE(after.best()) << "round " << round;
    ASSERT_GE(*after.best(), last) << "round " << round << ": a lower best came back";
    last = *after.best();
    // Temporaries of a killed writer may stay; they are never read.
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
      if (e.path().filename() != "best") fs::remove(e.path());
  }
  EXPECT_GT(last, 1) << "no write ever finished: the kills came too early";
}

// Something other than a file where the best should be: told about, left as
// it is, and never waited on.
TEST_F(BestScoreTest, FifoIsRefusedWithoutWaiting) {
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  ::alarm(20);  // a hang ends the test run
  std::ostringstream err;
  kv::BestScore best(path, err);
  EXPECT_FALSE(best.offer(50));
  ::alarm(0);
  EXPECT_EQ(fs::status(path).type(), fs::file_type::fifo);
  EXPECT_NE(err.str().find(path + ": cannot read the best score (a FIFO"), std::string::npos)
      << err.str();
}

// A player who keeps the best elsewhere and links to it keeps the link.
TEST_F(BestScoreTest, SymbolicLinkIsFollowed) {
  const fs::path real = dir / "kept-best";
  std::ofstream(real) << "40\n";
  fs::create_directories(fs::path(path).parent_path());
  fs::create_symlink(real, path);
  std::ostringstream err;
  kv::BestScore best(path, err);
  EXPECT_EQ(best.best(), 40);
  EXPECT_TRUE(best.offer(50));
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(on_disk(), "50\n");
  EXPECT_EQ(err.str(), "");
}

// What a game killed in the middle of a write left is cleared by the next
// write; nothing else in the folder is touched.
TEST_F(BestScoreTest, StaleTemporariesAreCleared) {
  put("3\n");
  const fs::path folder = fs::path(path).parent_path();
  const char* ours[] = {"best.new-YKGNSO", "best.new-YsKTph"};
  const char* theirs[] = {"best.backup", "best.keep", "other.new-ABCDEF", "best.new-1", "best.txt"};
  for (const char* name : ours) std::ofstream(folder / name) << "x";
  for (const char* name : theirs) std::ofstream(folder / name) << "x";
  std::ostringstream err;
  EXPECT_TRUE(kv::BestScore(path, err).offer(4));
  for (const char* name : ours) EXPECT_FALSE(fs::exists(folder / name)) << name;
  for (const char* name : theirs) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_EQ(on_disk(), "4\n");
}

// Two games end together on a best of 3: B's 4 is held back between its read
// and its replacement (the platform's test hook) while A offers 21. A must
// wait for B and then read 4, so 21 stays.
TEST_F(BestScoreTest, TwoGamesNeverLowerEachOthersBest) {
  put("3\n");
  const pid_t game_b = ::fork();
  ASSERT_GE(game_b, 0);
  if (game_b == 0) {
    ::setenv("KORVALEN_TEST_HOLD_REPLACE_MS", "1500", 1);
    std::ostringstream quiet;
    kv::BestScore(path, quiet).offer(4);
    ::_exit(0);
  }
  // B is held once its new file is beside the best.
  const fs::path folder = fs::path(path).parent_path();
  auto b_is_held = [&] {
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().size() == std::string("best.new-XXXXXX").size()) return true;
    return false;
  };
  for (int i = 0; i < 1000 && !b_is_held(); ++i) ::usleep(10'000);
  ASSERT_TRUE(b_is_held()) << "game B never came to its write";
  std::ostringstream err;
  EXPECT_TRUE(kv::BestScore(path, err).offer(21));
  int status = 0;
  ::waitpid(game_b, &status, 0);
  EXPECT_EQ(on_disk(), "21\n");
  EXPECT_EQ(err.str(), "");
}
#endif

}  // namespace
