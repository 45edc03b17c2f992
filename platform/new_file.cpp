#include "platform/new_file.h"

namespace kv {

void NewFile::fail(const std::string& why) {
  if (error_.empty()) error_ = why;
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
