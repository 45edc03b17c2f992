// A file written a piece at a time that takes its name only once it is
// whole: the pieces go to a new file beside it, which replaces whatever had
// the name in one step at finish(). A failure, a kill or a run that never
// finishes leaves what was there before. A device or pipe at the name (a
// terminal, /dev/null) is written straight, having nothing to replace.
// One implementation for POSIX systems (platform/posix/) and one for Windows
// (platform/win32/).
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>

namespace kv {

// Also a stream buffer, unbuffered, for writers that take a std::ostream.
class NewFile : public std::streambuf {
 public:
  explicit NewFile(std::string path);
  ~NewFile() override;  // what was not finished is removed
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // False once any write has failed.
  bool write(std::string_view bytes);
  // Writes over bytes already written, from `offset` on (a header that
  // learns its numbers at the end). Only for a file that has a new name.
  bool write_at(std::uint64_t offset, std::string_view bytes);
  // Gives the file its name. "" when done, else why the first step that
  // failed, from opening on, did ("No space left on device").
  std::string finish();
  // "" while every step so far went well, else as finish() says.
  const std::string& error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  void fail(const std::string& why);
  // Each system's own calls, errno set on failure (take_name: why, or "").
  long put_some(std::string_view bytes);
  bool put_at(std::uint64_t offset, std::string_view bytes);
  bool to_disk();
  bool close_file();
  std::string take_name();

  std::string path_;
  std::string temp_;  // empty when written straight
  std::string error_;
  int fd_ = -1;
};

}  // namespace kv
