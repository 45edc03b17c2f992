/*
 * Tests of board::RateLimit. wait_seconds(key, now) returns 0 when a game may go in and otherwise
 * the seconds to wait, with a separate allowance for each key.
 */
#include <gtest/gtest.h>

#include "board/rate_limit.h"

namespace {

using std::chrono::seconds;

// Refused calls are not counted: at t0+4 the wait is the 6 s left of 10. By t0+11 one game has
// been earned back, so one passes and the next waits until t0+20.
TEST(BoardRateLimit, ABurstThenOneGamePerPeriod) {
  board::RateLimit limit(6, 2);  // one game every 10 s after two at once
  const auto t0 = board::RateLimit::Clock::time_point{} + seconds(1000);
  EXPECT_EQ(limit.wait_seconds("a", t0), 0);
  EXPECT_EQ(limit.wait_seconds("a", t0), 0);
  EXPECT_EQ(limit.wait_seconds("a", t0), 10);
  EXPECT_EQ(limit.wait_seconds("b", t0), 0) << "each address has its own";
  EXPECT_EQ(limit.wait_seconds("a", t0 + seconds(4)), 6);
  EXPECT_EQ(limit.wait_seconds("a", t0 + seconds(11)), 0);
  EXPECT_EQ(limit.wait_seconds("a", t0 + seconds(11)), 9);
}

TEST(BoardRateLimit, NoLimitAtZero) {
  board::RateLimit limit(0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(limit.wait_seconds("a"), 0);
}

}  // namespace
