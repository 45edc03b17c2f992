// The game's paths are UTF-8 throughout. Windows hands a program its command
// line and takes file names in UTF-16, and its narrow calls use the ANSI code
// page, which cannot hold every name a player's folders may have.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kv {

// A UTF-8 path as the system opens it.
std::filesystem::path native_path(const std::string& utf8);

// The program's arguments in UTF-8: as given elsewhere; on Windows converted
// from the wide command line, since argv there is in the ANSI code page.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// chdir for a UTF-8 path; 0, or -1 with errno set.
int enter_folder(const std::string& utf8);

}  // namespace kv
