/*
 * Writes a file so that it replaces an existing regular file only when finished. A regular or
 * absent target is written to a temporary sibling, which take_name renames onto the path. Any
 * other existing target, such as a device or pipe, is opened and written in place. The destructor
 * closes the descriptor and unlinks the temporary name if it is still held. Writes go through
 * put_some or put_at, and to_disk and close_file report fsync and close.
 */
#include "platform/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace kv {

NewFile::NewFile(std::string path) : path_(std::move(path)) {
  // The program may change its folder before finishing.
  std::error_code ec;
  if (const auto full = std::filesystem::absolute(path_, ec); !ec) path_ = full.string();
  struct stat st {};
  // An existing target that is not a regular file is written in place, so no temporary is made for
  // it.
  if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  } else {
    // mkstemp replaces the six X's with a unique suffix and creates the file with mode 0600, which
    // is why the mode is widened below.
    std::string temp = path_ + ".XXXXXX";
    fd_ = ::mkstemp(temp.data());
    if (fd_ >= 0) {
      temp_ = std::move(temp);
      // As open() would make it for a file written straight.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd_, 0666 & ~mask);
    }
  }
  if (fd_ < 0) fail(std::strerror(errno));
}

NewFile::~NewFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

long NewFile::put_some(std::string_view bytes) {
  return static_cast<long>(::write(fd_, bytes.data(), bytes.size()));
}

bool NewFile::put_at(std::uint64_t offset, std::string_view bytes) {
  return ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
         static_cast<ssize_t>(bytes.size());
}

bool NewFile::to_disk() {
  return ::fsync(fd_) == 0;
}

bool NewFile::close_file() {
  return ::close(std::exchange(fd_, -1)) == 0;
}

std::string NewFile::take_name() {
  return ::rename(temp_.c_str(), path_.c_str()) == 0 ? std::string() : std::strerror(errno);
}

}  // namespace kv
