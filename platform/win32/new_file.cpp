/*
 * NewFile writes a file under "PATH.<process id>.part", and take_name then moves it over PATH with
 * REPLACE_EXISTING and WRITE_THROUGH. If PATH already exists and is not a regular file, it is
 * opened and written in place with no temporary. The destructor closes any open descriptor and
 * removes the temporary name.
 */
#include "platform/new_file.h"

#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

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
  // On failure the C runtime's message goes to fail and fd_ stays negative.
  if (fd_ < 0) fail(std::strerror(errno));
}

NewFile::~NewFile() {
  if (fd_ >= 0) ::_close(fd_);
  std::error_code ec;
  if (!temp_.empty()) std::filesystem::remove(native_path(temp_), ec);
}

long NewFile::put_some(std::string_view bytes) {
  return ::_write(fd_, bytes.data(), static_cast<unsigned>(bytes.size()));
}

// Records the end, writes at offset, then seeks back to the end so later put_some calls keep
// appending. Example: end 4096, put_at(16, 8 bytes) writes bytes 16 to 23 and returns to 4096.
bool NewFile::put_at(std::uint64_t offset, std::string_view bytes) {
  // No pwrite in Windows' runtime; the file is ours alone.
  const auto at = static_cast<__int64>(offset);
  const auto end = ::_lseeki64(fd_, 0, SEEK_END);
  return ::_lseeki64(fd_, at, SEEK_SET) == at &&
         ::_write(fd_, bytes.data(), static_cast<unsigned>(bytes.size())) ==
             static_cast<int>(bytes.size()) &&
         ::_lseeki64(fd_, end, SEEK_SET) == end;
}

bool NewFile::to_disk() {
  return ::_commit(fd_) == 0;
}

// std::exchange leaves fd_ at -1, so the destructor does not close it again.
bool NewFile::close_file() {
  return ::_close(std::exchange(fd_, -1)) == 0;
}

// On failure the message comes from GetLastError through the system category.
std::string NewFile::take_name() {
  if (MoveFileExW(native_path(temp_).c_str(), native_path(path_).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  return std::system_category().message(static_cast<int>(GetLastError()));
}

}  // namespace kv
