// The board in one SQLite file: write-ahead log, every commit synced.
#pragma once

#include <memory>
#include <string>

#include "board/store.h"

namespace board {

std::unique_ptr<Store> open_sqlite_store(const std::string& file);

}  // namespace board
