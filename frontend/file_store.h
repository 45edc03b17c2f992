// A player's small file as a ScoreStore: read with a limit, replaced whole or
// not at all, under a lock shared by every store of the same folder.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "frontend/best_score.h"

namespace kv {

// The file at `path`, read up to `limit` bytes (a longer one is read that
// far, so its reader can tell it is too long). The hold is the FileLock of
// `lock_of`, so that the best score and the table, kept in two files, are
// read and replaced under one lock and never wait for each other crosswise.
std::unique_ptr<ScoreStore> file_store(std::string path, std::size_t limit, std::string lock_of);

}  // namespace kv
