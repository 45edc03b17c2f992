#include "platform/new_file.h"

#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/native_path.h"
#include "platform/open_flags.h"

namespace kv {

NewFile::NewFile(std::string path) : path_(std::move(path)) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The program may change its folder before finishing.
  const fs::path target = fs::absolute(native_path(path_), ec);
  const std::u8string full = target.u8string();
  if (!ec) path_.assign(full.begin(), full.end());
  if (fs::exists(target, ec) && !fs::is_regular_file(target, ec)) {
    fd_ = ::_wopen(target.c_str(), O_WRONLY | O_CLOEXEC);
  } else {
    // The process id keeps two games apart.
    std::string temp = path_ + "." + std::to_string(GetCurrentProcessId()) + ".part";
    fd_ = ::_wopen(native_path(temp).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                   _S_IREAD | _S_IWRITE);
    if (fd_ >= 0) temp_ = std::move(temp);
  }
  if (fd_ < 0) fail(std::strerror(errno));
}

NewFile::~NewFile() {
  if (fd_ >= 0) ::_close(fd_);
  std::error_code ec;
  if (!temp_.empty()) std::filesystem::remove(native_path(temp_), ec);
}

bool NewFile::write(std::string_view bytes) {
  while (error_.empty() && !bytes.empty()) {
    const int n = ::_write(fd_, bytes.data(), static_cast<unsigned>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(std::strerror(errno));
    if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return error_.empty();
}

bool NewFile::write_at(std::uint64_t offset, std::string_view bytes) {
  // No pwrite in Windows' runtime; the file is ours alone.
  const auto at = static_cast<__int64>(offset);
  const auto end = ::_lseeki64(fd_, 0, SEEK_END);
  if (error_.empty() && (::_lseeki64(fd_, at, SEEK_SET) != at ||
                         ::_write(fd_, bytes.data(), static_cast<unsigned>(bytes.size())) !=
                             static_cast<int>(bytes.size()) ||
                         ::_lseeki64(fd_, end, SEEK_SET) != end))
    fail(std::strerror(errno));
  return error_.empty();
}

std::string NewFile::finish() {
  if (fd_ >= 0) {
    if (error_.empty() && !temp_.empty() && ::_commit(fd_) != 0) fail(std::strerror(errno));
    if (::_close(fd_) != 0) fail(std::strerror(errno));
    fd_ = -1;
  }
  if (error_.empty() && !temp_.empty()) {
    if (!MoveFileExW(native_path(temp_).c_str(), native_path(path_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      fail(std::system_category().message(static_cast<int>(GetLastError())));
    else
      temp_.clear();
  }
  return error_;
}

}  // namespace kv
