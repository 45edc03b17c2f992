#include "app/best_score.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <shlobj.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/native_path.h"
#include "platform/open_flags.h"

namespace kv {

namespace {

constexpr int kMaxPoints = 999'999'999;
constexpr std::size_t kMaxLine = 64;  // a number and a newline; more is not ours

#ifndef _WIN32
std::string folder_of(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}
#endif

std::string errno_text(int e) {
  return std::strerror(e);
}

// Writes the whole buffer, retrying short writes and interruptions.
bool write_all(int fd, std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = ::write(fd, s.data(), s.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    s.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

#ifdef _WIN32
std::string windows_error_text(DWORD code) {
  char buf[256] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, buf, sizeof buf, nullptr);
  std::string text(buf, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return text.empty() ? "error " + std::to_string(code) : text;
}
#endif

int open_for_reading(const std::string& path) {
#ifdef _WIN32
  return ::_wopen(native_path(path).c_str(), O_RDONLY | O_CLOEXEC);
#else
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
#endif
}

}  // namespace

#ifdef _WIN32
// The folder SDL_GetPrefPath gives the game (%APPDATA%\korvalen\), asked of
// Windows itself, since SDL belongs to the back-end alone.
std::string default_best_score_path() {
  wchar_t appdata[MAX_PATH];
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, appdata) != S_OK)
    return {};
  const std::u8string folder = std::filesystem::path(appdata).u8string();
  return std::string(folder.begin(), folder.end()) + "\\korvalen\\best";
}
#else
std::string default_best_score_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/korvalen/best";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/korvalen/best";
  return {};
}
#endif

namespace {

// The desktop's place: one small file, replaced atomically.
class FileStore : public ScoreStore {
 public:
  explicit FileStore(std::string path) : path_(std::move(path)) {}
  Load load(std::string& text) override;
  std::string save(const std::string& text) override;
  std::string name() const override { return path_; }

 private:
  std::string path_;
};

ScoreStore::Load FileStore::load(std::string& text) {
  const int fd = open_for_reading(path_);
  if (fd < 0) {
    // No file, or no folder for one: nothing kept yet.
    if (errno == ENOENT || errno == ENOTDIR) return Load::Missing;
    text = errno_text(errno);
    return Load::Failed;
  }
  // One byte past what a best can take is enough to know it is not one.
  std::vector<char> buf(kMaxLine + 1);
  std::size_t got = 0;
  int read_errno = 0;
  while (got < buf.size()) {
    const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read_errno = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (read_errno) {
    text = errno_text(read_errno);
    return Load::Failed;
  }
  text.assign(buf.data(), got);
  return Load::Ok;
}

#ifdef _WIN32
std::string FileStore::save(const std::string& line) {
  namespace fs = std::filesystem;
  const fs::path target = native_path(path_);
  std::error_code ec;
  const std::u8string dir8 = target.parent_path().u8string();
  const std::string dir(dir8.begin(), dir8.end());
  fs::create_directories(target.parent_path(), ec);
  // A name of its own beside the file; the process id keeps two games apart.
  const fs::path tmp = native_path(path_ + "." + std::to_string(GetCurrentProcessId()) + ".new");
  const int fd =
      ::_wopen(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, _S_IREAD | _S_IWRITE);
  if (fd < 0) return dir + " (" + errno_text(errno) + ")";
  // The new best reaches the disk under a name of its own before it takes the
  // place of the old one in a single move that returns once it is on disk.
  bool ok = write_all(fd, line) && ::_commit(fd) == 0;
  std::string why = ok ? std::string() : errno_text(errno);
  if (::_close(fd) != 0 && ok) {
    ok = false;
    why = errno_text(errno);
  }
  if (ok && !MoveFileExW(tmp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    why = windows_error_text(GetLastError());
  }
  if (!ok) {
    fs::remove(tmp, ec);
    return path_ + " (" + why + ")";
  }
  return {};
}
#else
std::string FileStore::save(const std::string& line) {
  const std::string dir = folder_of(path_);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string tmp = path_ + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return dir + " (" + errno_text(errno) + ")";
  // The new best reaches the disk under a name of its own before it takes the
  // place of the old one, so the file is whole at every instant.
  bool ok = ::fchmod(fd, 0644) == 0 && write_all(fd, line) && ::fsync(fd) == 0;
  int e = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return path_ + " (" + errno_text(e) + ")";
  }
  // The rename itself must survive a power cut too.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}
#endif

}  // namespace

BestScore::BestScore(std::string path, std::ostream& err)
    : BestScore(path.empty() ? nullptr : std::make_unique<FileStore>(std::move(path)), err) {}

BestScore::BestScore(std::unique_ptr<ScoreStore> store, std::ostream& err)
    : store_(std::move(store)), err_(err) {
  if (!store_) return;
  int value = 0;
  if (read(value) == Read::Ok) best_ = value;
}

void BestScore::tell_once(bool& told, const std::string& text) {
  if (told) return;
  told = true;
  err_ << "korvalen: " << text << '\n';
}

BestScore::Read BestScore::read(int& value) {
  std::string line;
  const ScoreStore::Load got = store_->load(line);
  if (got == ScoreStore::Load::Missing) return Read::Missing;
  std::string_view text(line);
  const char* why = nullptr;
  if (got == ScoreStore::Load::Failed)
    why = nullptr;
  else if (text.size() > kMaxLine)
    why = "too long";
  else if (text.empty() || text.back() != '\n')
    why = "not a whole line";
  else {
    text.remove_suffix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > kMaxPoints || (text.size() > 1 && text[0] == '0'))
      why = "not a number of points";
  }
  if (got == ScoreStore::Load::Ok && !why) return Read::Ok;
  bad_ = true;
  tell_once(told_bad_, store_->name() + ": " +
                           (why ? std::string("damaged best score (") + why + ")"
                                : "cannot read the best score (" + line + ")") +
                           "; it is left as it is and no best is kept");
  return Read::Bad;
}

bool BestScore::offer(int points) {
  if (!store_ || bad_ || points <= 0) return false;
  int kept = 0;
  switch (read(kept)) {
    case Read::Bad:
      return false;
    case Read::Ok:
      if (!best_ || kept > *best_) best_ = kept;
      break;
    case Read::Missing:
      break;
  }
  const bool beaten = !best_ || points > *best_;
  if (!beaten) return false;
  // Shown as a new best even when it cannot be kept: the player did beat it.
  if (const std::string where = store_->save(std::to_string(points) + '\n'); !where.empty())
    tell_once(told_unwritable_,
              "cannot keep the best score in " + where + "; playing on without it");
  best_ = points;
  return true;
}

}  // namespace kv
