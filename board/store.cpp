/*
 * Picks the store by the scheme at the start of its location, and gives the UTC timestamps entries
 * are dated with.
 */
#include "board/store.h"

#include <chrono>
#include <ctime>

#include "board/postgres_store.h"
#include "board/sqlite_store.h"

namespace board {

std::unique_ptr<Store> open_store(const std::string& where) {
  if (where.starts_with("postgresql://") || where.starts_with("postgres://"))
    return open_postgres_store(where);
  return open_sqlite_store(where);
}

std::string iso8601_now() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  // The format yields 20 characters for a four-digit year, well inside the buffer.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace board
