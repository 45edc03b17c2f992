// The pixel data of one GIF image: variable-width LZW codes, least significant
// bit first, fed a data block at a time as the file gives them.
//
// giflib's own decoder finds a new code's first pixel by walking the code's
// whole chain of prefixes, which makes the long runs of a flat picture or a
// glyph sheet cost many times their size. Here every code's string is a run
// of pixels already written, so a code is one copy. The codes are read as
// giflib reads them, width changes included, so a picture giflib decodes
// comes out the same; a code giflib would guess at is refused.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kv {

class GifLzw {
 public:
  // `min_code_size`: the byte before the image's data blocks (1 to 8).
  // `out`: one index a pixel, the image's width times its height.
  GifLzw(int min_code_size, std::span<std::uint8_t> out);

  // Decodes one data block. Returns why the data cannot be this image's, or
  // nullptr. Codes after the last pixel are skipped, as giflib skips them.
  const char* feed(std::span<const std::uint8_t> block);
  // Every pixel is decoded.
  bool full() const { return at_ == out_.size(); }

 private:
  static constexpr int kMaxBits = 12;
  static constexpr int kCodes = 1 << kMaxBits;
  static constexpr std::uint16_t kNone = 0xFFFF;

  const char* take(unsigned code);
  void reset_table();

  std::span<std::uint8_t> out_;
  std::size_t at_ = 0;
  int min_bits_;
  unsigned clear_;
  unsigned end_;
  // giflib's counters: `running_` passes the limit `max1_` to widen the codes.
  unsigned running_;
  unsigned max1_;
  int bits_;
  unsigned next_;  // the next code to be defined
  std::uint16_t last_ = kNone;
  std::size_t last_at_ = 0;  // where the last code's pixels start
  std::uint32_t acc_ = 0;
  int acc_bits_ = 0;
  // A defined code's pixels: out_[at_of_[c], at_of_[c] + length_[c]).
  std::array<std::uint32_t, kCodes> at_of_{};
  std::array<std::uint16_t, kCodes> length_{};
};

}  // namespace kv
