// Reading an open file to its end or a limit, whatever the system's own read
// call: retried when interrupted, and a read error told apart from the end.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace kv {

// `read_some(buffer, size)` is the system's read on the open file: bytes
// read, 0 at the end, negative with errno set. True with the bytes in `text`,
// or false with the reason there.
template <class ReadSome>
bool read_all(ReadSome read_some, std::size_t limit, std::string& text) {
  // Grown as it is read: a limit far above the file's size costs nothing.
  std::string got;
  char chunk[65536];
  while (got.size() < limit) {
    const std::size_t want = std::min(sizeof chunk, limit - got.size());
    const auto n = read_some(chunk, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      text = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  text = std::move(got);
  return true;
}

}  // namespace kv
