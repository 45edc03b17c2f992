// Small files of the player's that must never be left broken: read with a
// limit, replaced whole or not at all, in the folder the system keeps a
// program's state in. One implementation for POSIX systems
// (platform/posix/) and one for Windows (platform/win32/).
#pragma once

#include <cstddef>
#include <string>

namespace kv {

enum class FileRead { Missing, Ok, Failed };

// At most `limit` bytes from the start of the file at `path` into `text`.
// Missing: no such file, or no folder for one. Failed: `text` says why.
FileRead read_small_file(const std::string& path, std::size_t limit, std::string& text);

// Puts `contents` in the file at `path`, creating its folder: a crash or a
// kill at any instant leaves the old file or the new one. "" when done, else
// where it could not be kept and why ("PLACE (REASON)").
std::string replace_file(const std::string& path, const std::string& contents);

// The full name of the game's state file `name`: $XDG_STATE_HOME/korvalen/NAME,
// else ~/.local/state/korvalen/NAME; on Windows %APPDATA%\korvalen\NAME.
// Empty when the system gives no such folder.
std::string state_file(const std::string& name);

}  // namespace kv
