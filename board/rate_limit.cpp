/*
 * Per-address token buckets refilled lazily from the time passed; each call tops up the caller's
 * bucket under one mutex, spends a token or reports the wait.
 */
#include "board/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace board {

double RateLimit::refilled(const Bucket& b, Clock::time_point now) const {
  const double minutes = std::chrono::duration<double>(now - b.at).count() / 60;
  return std::min<double>(burst_, b.tokens + minutes * per_minute_);
}

int RateLimit::wait_seconds(const std::string& address, Clock::time_point now) {
  if (per_minute_ <= 0) return 0;
  const std::lock_guard<std::mutex> hold(mutex_);
  // Above 10,000 addresses, those whose bucket is back at burst are dropped; a new bucket starts
  // at burst anyway, so forgetting them changes nothing.
  if (buckets_.size() > 10'000)
    std::erase_if(buckets_, [&](const auto& kv) { return refilled(kv.second, now) >= burst_; });
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{static_cast<double>(burst_), now});
  Bucket& b = it->second;
  b.tokens = refilled(b, now);
  b.at = now;
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return 0;
  }
  // Example: per_minute 30 with 0.4 tokens left gives (1-0.4)*60/30 = 1.2, ceiled to 2 seconds;
  // the epsilon keeps an exact 2.0 from rounding up to 3.
  return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) * 60 / per_minute_ - 1e-9)));
}

}  // namespace board
