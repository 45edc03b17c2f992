#include "platform/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kv {

NewFile::NewFile(std::string path) : path_(std::move(path)) {
  // The program may change its folder before finishing.
  std::error_code ec;
  if (const auto full = std::filesystem::absolute(path_, ec); !ec) path_ = full.string();
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  } else {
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

bool NewFile::write(std::string_view bytes) {
  while (error_.empty() && !bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(std::strerror(errno));
    if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return error_.empty();
}

bool NewFile::write_at(std::uint64_t offset, std::string_view bytes) {
  if (error_.empty() && ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
                            static_cast<ssize_t>(bytes.size()))
    fail(std::strerror(errno));
  return error_.empty();
}

std::string NewFile::finish() {
  if (fd_ >= 0) {
    if (error_.empty() && !temp_.empty() && ::fsync(fd_) != 0) fail(std::strerror(errno));
    if (::close(fd_) != 0) fail(std::strerror(errno));
    fd_ = -1;
  }
  if (error_.empty() && !temp_.empty()) {
    if (::rename(temp_.c_str(), path_.c_str()) != 0)
      fail(std::strerror(errno));
    else
      temp_.clear();
  }
  return error_;
}

}  // namespace kv
