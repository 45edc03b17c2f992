// What the sound files' readers share: a bounds-checked cursor over the
// file's bytes, and one way to refuse a file by name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace kv::reading {

[[noreturn]] inline void fail(const std::string& name, const std::string& reason) {
  throw EMCIDeviceError(name + ": " + reason);
}

// Bounds-checked little/big-endian reads over a byte range. Every read goes
// through here so a lying length field can only ever produce an error.
class Cursor {
 public:
  Cursor(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end,
         const std::string& name, std::string what)
      : bytes_(bytes), pos_(begin), end_(end), name_(name), what_(std::move(what)) {}

  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return end_ - pos_; }
  bool at_end() const { return pos_ == end_; }

  void need(std::size_t n) const {
    if (remaining() < n) fail(name_, "truncated " + what_);
  }
  std::uint8_t u8() {
    need(1);
    return bytes_[pos_++];
  }
  std::uint8_t peek() const {
    need(1);
    return bytes_[pos_];
  }
  std::uint16_t u16le() {
    need(2);
    std::uint16_t v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t u32le() {
    need(4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[pos_ + static_cast<std::size_t>(i)];
    pos_ += 4;
    return v;
  }
  std::uint32_t be(int n) {
    need(static_cast<std::size_t>(n));
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | bytes_[pos_++];
    return v;
  }
  void skip(std::size_t n) {
    need(n);
    pos_ += n;
  }
  bool tag_is(std::string_view tag) const {
    if (remaining() < tag.size()) return false;
    return std::equal(tag.begin(), tag.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
  }
  // MIDI variable-length quantity. The format caps it at four bytes (28 bits);
  // a longer one means the stream is garbage, not a big number.
  std::uint32_t vlq() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b = u8();
      v = (v << 7) | (b & 0x7Fu);
      if ((b & 0x80u) == 0) return v;
    }
    fail(name_, "variable-length quantity longer than 4 bytes in " + what_);
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_;
  std::size_t end_;
  const std::string& name_;
  std::string what_;
};

// True when the first bytes of the file agree with `magic` as far as the file
// goes, so a short file with the right start is reported as truncated rather
// than as the wrong kind of file.
inline bool starts_like(const std::vector<std::uint8_t>& bytes, std::string_view magic) {
  std::size_t n = std::min(bytes.size(), magic.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] != static_cast<std::uint8_t>(magic[i])) return false;
  }
  return true;
}

inline std::string mib_text(std::uint64_t bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

}  // namespace kv::reading
