// Small files of the player's that must never be left broken: read with a
// limit, replaced whole or not at all, in the folder the system keeps a
// program's state in. One implementation for POSIX systems
// (platform/posix/) and one for Windows (platform/win32/).
#pragma once

#include <cstddef>
#include <string>

namespace kv {

enum class FileRead { Missing, Ok, NotAFile, Failed };

// At most `limit` bytes from the start of the file at `path` into `text`.
// Missing: no such file, or no folder for one. NotAFile: a FIFO, a device
// or a folder, refused without waiting on it. Failed: it could not be read.
// On NotAFile and Failed `text` says why.
FileRead read_small_file(const std::string& path, std::size_t limit, std::string& text);

// Held while a file is read, compared and replaced, so that two games never
// put an older value over a newer one: an advisory lock on PATH.lock beside
// it, waited for. Where no lock file can be made, nothing is held.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  long long handle_ = -1;
};

// Removes the new files a writer killed inside replace_file left beside
// `path`. Only safe while holding the file's FileLock, when no other writer
// is in the middle of one.
void remove_stale_temporaries(const std::string& path);

// Puts `contents` in the file at `path`, creating its folder: a crash or a
// kill at any instant leaves the old file or the new one. "" when done, else
// where it could not be kept and why ("PLACE (REASON)"). A symbolic link at
// `path` is followed: the file it names is replaced, the link stays.
std::string replace_file(const std::string& path, const std::string& contents);

// The full name of the game's state file `name`: $XDG_STATE_HOME/korvalen/NAME,
// else ~/.local/state/korvalen/NAME; on Windows %APPDATA%\korvalen\NAME.
// Empty when the system gives no such folder.
std::string state_file(const std::string& name);

}  // namespace kv
