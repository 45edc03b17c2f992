#include "platform/atomic_file.h"

#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/native_path.h"
#include "platform/open_flags.h"

namespace kv {

namespace {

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

FileRead read_small_file(const std::string& path, std::size_t limit, std::string& text) {
  const int fd = ::_wopen(native_path(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::Missing;
    text = std::strerror(errno);
    return FileRead::Failed;
  }
  std::vector<char> buf(limit);
  std::size_t got = 0;
  int read_errno = 0;
  while (got < buf.size()) {
    const int n = ::_read(fd, buf.data() + got, static_cast<unsigned>(buf.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read_errno = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::_close(fd);
  if (read_errno) {
    text = std::strerror(read_errno);
    return FileRead::Failed;
  }
  text.assign(buf.data(), got);
  return FileRead::Ok;
}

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
  if (::_close(fd) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  if (ok && !MoveFileExW(tmp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    why = windows_error_text(GetLastError());
  }
  if (!ok) {
    fs::remove(tmp, ec);
    return path + " (" + why + ")";
  }
  return {};
}

// The folder SDL_GetPrefPath gives the game (%APPDATA%\korvalen\), asked of
// Windows itself, since SDL belongs to the back-end alone.
std::string state_file(const std::string& name) {
  wchar_t appdata[MAX_PATH];
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, appdata) != S_OK)
    return {};
  const std::u8string folder = std::filesystem::path(appdata).u8string();
  return std::string(folder.begin(), folder.end()) + "\\korvalen\\" + name;
}

}  // namespace kv
