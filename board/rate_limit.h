// Games accepted from one address: a bucket of `burst` that fills again at
// `per_minute`. Addresses whose bucket is full again are forgotten, so the
// table stays small whatever addresses come by.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace board {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  // per_minute 0: no limit.
  RateLimit(int per_minute, int burst) : per_minute_(per_minute), burst_(burst) {}
  // 0 if the address may send a game now (and it is counted), else the
  // seconds until it may.
  int wait_seconds(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  double refilled(const Bucket& b, Clock::time_point now) const;

  int per_minute_;
  int burst_;
  std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
};

}  // namespace board
