#include "platform/gif_lzw.h"

#include <algorithm>
#include <cstring>

namespace kv {

GifLzw::GifLzw(int min_code_size, std::span<std::uint8_t> out)
    : out_(out), min_bits_(min_code_size), clear_(1u << min_code_size), end_(clear_ + 1) {
  reset_table();
}

void GifLzw::reset_table() {
  bits_ = min_bits_ + 1;
  max1_ = 1u << bits_;
  running_ = end_ + 1;
  next_ = clear_ + 2;
  last_ = kNone;
}

const char* GifLzw::feed(std::span<const std::uint8_t> block) {
  for (const std::uint8_t byte : block) {
    if (full()) return nullptr;
    acc_ |= std::uint32_t{byte} << acc_bits_;
    acc_bits_ += 8;
    while (acc_bits_ >= bits_ && !full()) {
      const unsigned code = acc_ & ((1u << bits_) - 1);
      acc_ >>= bits_;
      acc_bits_ -= bits_;
      // As giflib counts: every code read, the clear code too, moves the
      // counter, and the width grows as the counter passes the limit.
      if (running_ < kCodes + 1 && ++running_ > max1_ && bits_ < kMaxBits) {
        max1_ <<= 1;
        ++bits_;
      }
      if (const char* why = take(code)) return why;
    }
  }
  return nullptr;
}

const char* GifLzw::take(unsigned code) {
  if (code == clear_) {
    reset_table();
    return nullptr;
  }
  if (code == end_) return "the image data ends before its last pixel";
  const std::size_t at = at_;
  const std::size_t room = out_.size() - at;
  std::size_t length = 0;
  if (code < clear_) {
    out_[at] = static_cast<std::uint8_t>(code);
    length = 1;
  } else if (code < next_) {
    length = length_[code];
    std::memcpy(&out_[at], &out_[at_of_[code]], std::min(length, room));
  } else if (code == next_ && last_ != kNone && next_ < kCodes) {
    // The code being defined: the last code's pixels and their first again.
    const std::size_t last_length = last_ < clear_ ? 1 : length_[last_];
    length = last_length + 1;
    std::memcpy(&out_[at], &out_[last_at_], std::min(last_length, room));
    if (length <= room) out_[at + last_length] = out_[last_at_];
  } else {
    return "a code not yet defined in the image data";
  }
  // The new code is the last code's pixels followed by this one's first,
  // which is where this one's pixels begin.
  if (last_ != kNone && next_ < kCodes) {
    at_of_[next_] = static_cast<std::uint32_t>(last_at_);
    length_[next_] = static_cast<std::uint16_t>((last_ < clear_ ? 1 : length_[last_]) + 1);
    ++next_;
  }
  last_ = static_cast<std::uint16_t>(code);
  last_at_ = at;
  at_ = at + std::min(length, room);
  return nullptr;
}

}  // namespace kv
