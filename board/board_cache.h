// The board's answer for each limit, kept for a moment: reads far outnumber
// games. A game this process adds clears it at once; one added by another
// process on the same database shows within `fresh`.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace board {

class BoardCache {
 public:
  using Clock = std::chrono::steady_clock;
  explicit BoardCache(std::chrono::milliseconds fresh) : fresh_(fresh) {}
  // The kept answer, or make()'s, kept unless a game came in meanwhile.
  std::string get(int limit, const std::function<std::string()>& make);
  void clear();

 private:
  struct Kept {
    Clock::time_point at;
    std::string answer;
  };
  std::chrono::milliseconds fresh_;
  std::mutex mutex_;
  std::uint64_t generation_ = 0;
  std::map<int, Kept> kept_;
};

}  // namespace board
