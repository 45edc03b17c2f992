// The board in PostgreSQL, through libpq, for several board processes at once.
#pragma once

#include <memory>
#include <string>

#include "board/store.h"

namespace board {

std::unique_ptr<Store> open_postgres_store(const std::string& conninfo);

}  // namespace board
