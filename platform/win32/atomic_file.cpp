/*
 * Windows file helpers that take UTF-8 paths and turn them into wide paths through native_path.
 * read_small_file reads a regular file up to a limit, and FileLock holds an exclusive lock on a
 * sibling "PATH.lock" for its lifetime. replace_file writes new contents to "PATH.<process
 * id>.new", commits them, then moves them over the target, and remove_stale_temporaries deletes
 * such leftovers. state_file builds a path under the user's roaming application-data folder.
 * replace_file returns an empty string on success and a message naming the file and the cause
 * otherwise.
 */
#include "platform/atomic_file.h"

#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/native_path.h"
#include "platform/open_flags.h"
#include "platform/read_all.h"

namespace kv {

namespace {

// _write may take fewer bytes than asked, so the loop drops what was written and goes on. An
// interrupted call (EINTR) is retried. Any other error returns false with errno still set, which
// replace_file then reads for its message.
bool write_all(int fd, std::string_view s) {
  while (!s.empty()) {
    const int n = ::_write(fd, s.data(), static_cast<unsigned>(s.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    s.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// FormatMessageA fills buf and returns the character count, or 0 on failure. The loop strips the
// trailing newline, carriage return and full stop. If nothing is left, the text falls back to
// "error " and the code.
std::string windows_error_text(DWORD code) {
  char buf[256] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, buf, sizeof buf, nullptr);
  std::string text(buf, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace

// Returns Missing when the path or one of its folders does not exist, with text untouched. Returns
// Failed with the C runtime's message in text when the open fails otherwise. Returns NotAFile for
// anything that is not a regular file. On success text holds what read_all read within limit.
FileRead read_small_file(const std::string& path, std::size_t limit, std::string& text) {
  const int fd = ::_wopen(native_path(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::Missing;
    text = std::strerror(errno);
    return FileRead::Failed;
  }
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    text = "not a regular file";
    ::_close(fd);
    return FileRead::NotAFile;
  }
  const bool ok = read_all(
      [fd](char* buf, std::size_t size) { return ::_read(fd, buf, static_cast<unsigned>(size)); },
      limit, text);
  ::_close(fd);
  return ok ? FileRead::Ok : FileRead::Failed;
}

// The lock lives on "PATH.lock", whose folders are created first. The share flags let other
// processes open the same file, so only LockFileEx decides who holds it. Without
// LOCKFILE_FAIL_IMMEDIATELY, the call waits until the first byte can be locked exclusively.
FileLock::FileLock(const std::string& path) {
  const std::filesystem::path lock = native_path(path + ".lock");
  std::error_code ec;
  std::filesystem::create_directories(lock.parent_path(), ec);
  const HANDLE h = CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // On either failure handle_ is never set, and the destructor treats -1 as no lock held.
  if (h == INVALID_HANDLE_VALUE) return;
  OVERLAPPED whole{};
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
    CloseHandle(h);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
}

// Releases the same one-byte range at offset 0 that the constructor locked, then closes the
// handle.
FileLock::~FileLock() {
  if (handle_ == -1) return;
  const HANDLE h = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle_));
  OVERLAPPED whole{};
  UnlockFileEx(h, 0, 1, 0, &whole);
  CloseHandle(h);
}

void remove_stale_temporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target = native_path(path);
  const std::wstring file = target.filename().wstring() + L".";
  std::error_code ec;
  for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    // replace_file's "NAME.<process id>.new".
    const std::wstring name = it->path().filename().wstring();
    // A name must be longer than "NAME." plus ".new", so at least one character lies between them.
    // For "save.dat", "save.dat.123.new" gives id "123" and is removed, while "save.dat.x1.new" is
    // kept because of the x.
    if (name.size() <= file.size() + 4 || !name.starts_with(file) || !name.ends_with(L".new"))
      continue;
    const std::wstring id = name.substr(file.size(), name.size() - file.size() - 4);
    if (id.find_first_not_of(L"0123456789") == std::wstring::npos) fs::remove(it->path(), ec);
  }
}

// Order matters: write, _commit to disk, close, then MoveFileExW with REPLACE_EXISTING. The target
// therefore only ever holds the old or the complete new contents.
std::string replace_file(const std::string& path, const std::string& contents) {
  namespace fs = std::filesystem;
  const fs::path target = native_path(path);
  std::error_code ec;
  const std::u8string dir8 = target.parent_path().u8string();
  const std::string dir(dir8.begin(), dir8.end());
  fs::create_directories(target.parent_path(), ec);
  // A name of its own beside the file; the process id keeps two games apart.
  const fs::path tmp = native_path(path + "." + std::to_string(GetCurrentProcessId()) + ".new");
  const int fd =
      ::_wopen(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, _S_IREAD | _S_IWRITE);
  if (fd < 0) return dir + " (" + std::strerror(errno) + ")";
  // The new contents reach the disk under a name of their own before they
  // take the place of the old in a single move that returns once it is on disk.
  bool ok = write_all(fd, contents) && ::_commit(fd) == 0;
  std::string why = ok ? std::string() : std::strerror(errno);
  // A close error only replaces the message when writing had succeeded, so the first cause is the
  // one reported.
  if (::_close(fd) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  if (ok && !MoveFileExW(tmp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    why = windows_error_text(GetLastError());
  }
  // On any failure the temporary is removed and the target is left as it was.
  if (!ok) {
    fs::remove(tmp, ec);
    return path + " (" + why + ")";
  }
  return {};
}

// The folder SDL_GetPrefPath gives the game (%APPDATA%\korvalen\), asked of
// Windows itself, since SDL belongs to the back-end alone.
std::string state_file(const std::string& name) {
  // CSIDL_FLAG_CREATE has Windows create the application-data folder if needed. If the folder
  // cannot be had, an empty string is returned.
  wchar_t appdata[MAX_PATH];
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, appdata) != S_OK)
    return {};
  const std::u8string folder = std::filesystem::path(appdata).u8string();
  return std::string(folder.begin(), folder.end()) + "\\korvalen\\" + name;
}

}  // namespace kv
