/*
 * Writes through each system's own calls and keeps only the first failure's reason in error_. Once
 * that is set, every later write does nothing and returns false, and finish() reports it. finish()
 * syncs and closes a new file before it takes the path's name. The stream-buffer overrides send
 * single characters and blocks through write().
 */
#include "platform/new_file.h"

#include <cerrno>
#include <cstring>

namespace kv {

void NewFile::fail(const std::string& why) {
  if (error_.empty()) error_ = why;
}

bool NewFile::write(std::string_view bytes) {
  while (error_.empty() && !bytes.empty()) {
    const long n = put_some(bytes);
    // An interrupted call is tried again rather than recorded as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(std::strerror(errno));
    if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return error_.empty();
}

bool NewFile::write_at(std::uint64_t offset, std::string_view bytes) {
  if (error_.empty() && !put_at(offset, bytes)) fail(std::strerror(errno));
  return error_.empty();
}

std::string NewFile::finish() {
  if (fd_ >= 0) {
    // A new file reaches the disk before it takes the name.
    if (error_.empty() && !temp_.empty() && !to_disk()) fail(std::strerror(errno));
    if (!close_file()) fail(std::strerror(errno));
  }
  if (error_.empty() && !temp_.empty()) {
    if (const std::string why = take_name(); !why.empty())
      fail(why);
    else
      temp_.clear();
  }
  return error_;
}

NewFile::int_type NewFile::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return write({&ch, 1}) ? c : traits_type::eof();
}

std::streamsize NewFile::xsputn(const char* s, std::streamsize n) {
  return write({s, static_cast<std::size_t>(n)}) ? n : 0;
}

}  // namespace kv
