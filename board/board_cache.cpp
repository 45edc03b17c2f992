/*
 * Serves each limit's answer from a map guarded by one mutex, calling make() outside the lock so a
 * slow build does not hold up other readers.
 */
#include "board/board_cache.h"

namespace board {

std::string BoardCache::get(int limit, const std::function<std::string()>& make) {
  std::uint64_t generation;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto it = kept_.find(limit);
    if (it != kept_.end() && Clock::now() - it->second.at < fresh_) return it->second.answer;
    generation = generation_;
  }
  const auto at = Clock::now();
  std::string answer = make();
  const std::lock_guard<std::mutex> hold(mutex_);
  // A clear() during make() bumped the generation, so this answer is still returned but not kept.
  if (generation == generation_) kept_[limit] = {at, answer};
  return answer;
}

void BoardCache::clear() {
  const std::lock_guard<std::mutex> hold(mutex_);
  ++generation_;
  kept_.clear();
}

}  // namespace board
