// Where the game's pictures and sounds are when the command line does not
// say: here, as always, else beside the program or where it was installed,
// so the game starts from a menu, a file manager or another folder alike.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kv {

// The folders to look in, in order: the current one, then the program's own
// (`exe_folder`, UTF-8, may be empty when unknown) and what lies beside it.
std::vector<std::string> data_folders(const std::string& exe_folder);

// The first folder holding any of the game's files, or none.
std::optional<std::string> find_data_folder(const std::vector<std::string>& folders);

// What to tell a player when no folder holds them.
std::string no_data_message(const std::vector<std::string>& folders);

}  // namespace kv
