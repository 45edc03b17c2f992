/*
 * Tests of board::BoardCache. get(limit, make) calls make only when no answer is kept for that
 * limit, and clear() drops every kept answer. An answer made across a clear is returned but not
 * kept, and a freshness of zero keeps nothing.
 */
#include <gtest/gtest.h>

#include "board/board_cache.h"

namespace {

using std::chrono::hours;

TEST(BoardCache, KeptUntilAGameComesIn) {
  board::BoardCache cache(hours(1));
  int made = 0;
  const auto make = [&] { return "answer " + std::to_string(++made); };
  EXPECT_EQ(cache.get(10, make), "answer 1");
  EXPECT_EQ(cache.get(10, make), "answer 1");
  EXPECT_EQ(cache.get(5, make), "answer 2") << "each limit is its own answer";
  cache.clear();
  EXPECT_EQ(cache.get(10, make), "answer 3");
}

TEST(BoardCache, AnAnswerMadeWhileAGameCameInIsNotKept) {
  board::BoardCache cache(hours(1));
  // The game lands between the query and the keeping of its answer.
  EXPECT_EQ(cache.get(10,
                      [&] {
                        // clear() runs inside make, after the lookup and before the answer would
                        // be stored. So "stale" is handed back, yet the next get builds a new
                        // answer.
                        cache.clear();
                        return std::string("stale");
                      }),
            "stale");
  EXPECT_EQ(cache.get(10, [] { return std::string("fresh"); }), "fresh");
}

TEST(BoardCache, NothingKeptWhenFreshForNoTime) {
  board::BoardCache cache(std::chrono::milliseconds(0));
  int made = 0;
  const auto make = [&] { return std::to_string(++made); };
  cache.get(10, make);
  EXPECT_EQ(cache.get(10, make), "2");
}

}  // namespace
