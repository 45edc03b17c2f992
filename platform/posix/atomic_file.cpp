#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/read_all.h"

namespace kv {

namespace {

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

std::string not_a_file(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
  if (S_ISDIR(mode)) return "a folder, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  return "not a regular file";
}

// The file a symbolic link at `path` names, so that replacing it keeps the
// link; `path` itself when it is none or cannot be followed.
std::string followed(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  const std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : real.string();
}

// Our new files are "NAME.new-" and mkstemp's six letters and digits: a name
// no player would give a copy of their own (a "best.backup" is left alone).
constexpr std::string_view kTemporary = ".new-";

bool is_temporary_of(const std::string& name, const std::string& file) {
  const std::size_t at = file.size() + kTemporary.size();
  if (name.size() != at + 6 || !name.starts_with(file) ||
      name.compare(file.size(), kTemporary.size(), kTemporary) != 0)
    return false;
  for (std::size_t i = at; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// A test hook, set only by the tests: holds the new contents back from their
// place for this many milliseconds, so that a test can race a second writer.
void test_hold_before_replacing() {
  if (const char* ms = std::getenv("KORVALEN_TEST_HOLD_REPLACE_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
}

}  // namespace

FileRead read_small_file(const std::string& path, std::size_t limit, std::string& text) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::Missing;
    text = std::strerror(errno);
    return FileRead::Failed;
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    text = known ? not_a_file(st.st_mode) : std::strerror(errno);
    ::close(fd);
    return known ? FileRead::NotAFile : FileRead::Failed;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const bool ok =
      read_all([fd](char* buf, std::size_t size) { return ::read(fd, buf, size); }, limit, text);
  ::close(fd);
  return ok ? FileRead::Ok : FileRead::Failed;
}

FileLock::FileLock(const std::string& path) {
  const std::string lock = followed(path) + ".lock";
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(lock).parent_path(), ec);
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return;
    }
  }
  handle_ = fd;
}

FileLock::~FileLock() {
  // Closing the file gives the lock up.
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

void remove_stale_temporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path real = followed(path);
  const std::string file = real.filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(real.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (is_temporary_of(it->path().filename().string(), file)) fs::remove(it->path(), ec);
}

std::string replace_file(const std::string& link, const std::string& contents) {
  const std::string path = followed(link);
  const std::string dir = std::filesystem::path(path).parent_path().string();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string tmp = path + std::string(kTemporary) + "XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return dir + " (" + std::strerror(errno) + ")";
  // The new contents reach the disk under a name of their own before they
  // take the place of the old in one rename, so the file is whole at every
  // instant.
  bool ok = ::fchmod(fd, 0644) == 0 && write_all(fd, contents) && ::fsync(fd) == 0;
  int e = errno;
  test_hold_before_replacing();
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return path + " (" + std::strerror(e) + ")";
  }
  // The rename itself must survive a power cut too.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

std::string state_file(const std::string& name) {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/korvalen/" + name;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/korvalen/" + name;
  return {};
}

}  // namespace kv
