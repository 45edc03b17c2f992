// The WAVE reader: what the game's mixer decodes, and its exact length.
#include <cstddef>

#include "platform/byte_cursor.h"
#include "platform/decode_budget.h"
#include "platform/sound_file.h"

namespace kv {

using namespace reading;

namespace {

// Accepted is what the mixer's WAVE decoder turns into sound: integer PCM of
// 8, 16, 24 or 32 bits, 32-bit float, A-law, mu-law, IMA and Microsoft ADPCM,
// also behind an extensible header (except Microsoft ADPCM, which has no
// extensible form), 1 to 8 channels. The length is the number of frames that
// decoder plays: whole ADPCM blocks, the padding of the last one included,
// whatever a fact chunk says.

enum class Coding { Pcm, Float, Law, MsAdpcm, ImaAdpcm };

struct WaveFormat {
  Coding coding = Coding::Pcm;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits = 0;
  std::uint32_t frames_per_block = 1;
  std::uint32_t predictors = 0;  // MS ADPCM: coefficient pairs a block may name
};

[[noreturn]] void unsupported(const std::string& name, const std::string& what) {
  fail(name, "unsupported WAVE encoding (" + what + ")");
}

std::string hex16(unsigned v) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string s = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) s += kDigits[(v >> shift) & 0xFu];
  return s;
}

// Format tags, and the first two bytes of the extensible sub-format GUIDs.
constexpr std::uint16_t kTagPcm = 1, kTagMsAdpcm = 2, kTagFloat = 3, kTagAlaw = 6, kTagMulaw = 7,
                        kTagImaAdpcm = 0x11, kTagMpeg = 0x50, kTagMp3 = 0x55,
                        kTagExtensible = 0xFFFE;

// The seven coefficient pairs every MS ADPCM file starts its table with.
constexpr std::int16_t kMsPresets[14] = {256, 0,   512, -256, 0,    0,   192,
                                         64,  240, 0,   460,  -208, 392, -232};

void read_ms_adpcm(Cursor c, WaveFormat& f, std::uint16_t extra, const std::string& name) {
  if (f.channels > 2) unsupported(name, "MS ADPCM with more than 2 channels");
  if (f.bits != 4) fail(name, "MS ADPCM with " + std::to_string(f.bits) + " bits per sample");
  const std::uint32_t header = 7u * f.channels;
  if (f.block_align < header) fail(name, "MS ADPCM block smaller than its header");
  std::uint32_t per_block = c.u16le();
  std::uint32_t pairs = c.u16le();
  c.need(4 * std::min<std::uint32_t>(pairs, 256));
  if (pairs < 7) fail(name, "MS ADPCM coefficient table with fewer than 7 pairs");
  if (extra < 4 + 4 * std::min<std::uint32_t>(pairs, 256))
    fail(name, "malformed MS ADPCM fmt chunk");
  for (std::uint32_t i = 0; i < 14; ++i) {
    if (static_cast<std::int16_t>(c.u16le()) != kMsPresets[i]) {
      fail(name, "MS ADPCM coefficient table does not start with the standard pairs");
    }
  }
  // Predictor indices in a block header are one byte, so only the first 256 count.
  f.predictors = std::min<std::uint32_t>(pairs, 256);
  const std::uint32_t data_frames = (f.block_align - header) * 8u / (4u * f.channels);
  if (per_block == 0) per_block = data_frames + 2;  // writers may leave it to be worked out
  if (per_block < 2 || data_frames < per_block - 2)
    fail(name, "MS ADPCM block cannot hold its samples");
  f.frames_per_block = per_block;
}

void read_ima_adpcm(Cursor c, WaveFormat& f, bool extensible, std::uint16_t extra,
                    std::uint16_t valid_bits, const std::string& name) {
  if (f.bits != 4) unsupported(name, std::to_string(f.bits) + "-bit IMA ADPCM");
  const std::uint32_t header = 4u * f.channels;
  if (f.block_align < header || f.block_align % 4 != 0)
    fail(name, "malformed IMA ADPCM block size");
  std::uint32_t per_block = 0;
  if (extensible) {
    per_block = valid_bits;  // where the extensible header keeps it
  } else if (extra >= 2 && c.remaining() >= 2) {
    per_block = c.u16le();
  }
  const std::uint32_t data_frames = (f.block_align - header) * 8u / (4u * f.channels);
  if (per_block == 0) per_block = data_frames + 1;
  if (data_frames < per_block - 1) fail(name, "IMA ADPCM block cannot hold its samples");
  f.frames_per_block = per_block;
}

WaveFormat read_fmt(Cursor c, const std::string& name) {
  if (c.remaining() < 16)
    fail(name, "malformed fmt chunk (" + std::to_string(c.remaining()) + " bytes)");
  WaveFormat f;
  const std::uint16_t tag = c.u16le();
  f.channels = c.u16le();
  f.rate = c.u32le();
  const std::uint32_t byte_rate = c.u32le();
  f.block_align = c.u16le();
  f.bits = c.u16le();
  const std::uint16_t extra = c.remaining() >= 2 ? c.u16le() : 0;
  if (f.channels == 0) fail(name, "no channels");
  if (f.channels > 8) unsupported(name, std::to_string(f.channels) + " channels, at most 8");
  if (f.rate == 0 || f.rate > 0x7FFFFFFFu)
    fail(name, "invalid sample rate " + std::to_string(f.rate) + " Hz");
  if (f.block_align == 0) fail(name, "zero block align in fmt chunk");

  std::uint16_t coding_tag = tag;
  std::uint16_t valid_bits = 0;
  if (tag == kTagExtensible) {
    if (extra < 22 || c.remaining() < 22) fail(name, "malformed extensible fmt chunk");
    valid_bits = c.u16le();
    c.skip(4);  // channel mask
    // {XXXXXXXX-0000-0010-8000-00AA00389B71}: the old format tag in the first bytes.
    static constexpr std::uint8_t kGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                   0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    coding_tag = c.u16le();
    const bool high_zero = c.u16le() == 0;
    bool tail_ok = true;
    for (std::uint8_t g : kGuidTail) tail_ok = c.u8() == g && tail_ok;
    if (!high_zero || !tail_ok || coding_tag == kTagMsAdpcm || coding_tag == kTagExtensible) {
      unsupported(name, "extensible sub-format other than PCM, float, A-law, mu-law or IMA ADPCM");
    }
  }
  const auto frame_bytes = [&] { return static_cast<std::uint32_t>(f.channels) * (f.bits / 8u); };
  switch (coding_tag) {
    case kTagPcm:
      if (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32) {
        unsupported(name, std::to_string(f.bits) + "-bit PCM");
      }
      f.coding = Coding::Pcm;
      break;
    case kTagFloat:
      if (f.bits != 32) unsupported(name, std::to_string(f.bits) + "-bit float");
      f.coding = Coding::Float;
      break;
    case kTagAlaw:
    case kTagMulaw:
      if (f.bits != 8) fail(name, std::to_string(f.bits) + "-bit A-law/mu-law");
      f.coding = Coding::Law;
      break;
    case kTagMsAdpcm:
      f.coding = Coding::MsAdpcm;
      read_ms_adpcm(c, f, extra, name);
      return f;
    case kTagImaAdpcm:
      f.coding = Coding::ImaAdpcm;
      read_ima_adpcm(c, f, tag == kTagExtensible, extra, valid_bits, name);
      return f;
    case kTagMpeg:
    case kTagMp3:
      unsupported(name, "MPEG audio");
    default:
      unsupported(name, "format tag " + hex16(coding_tag));
  }
  if (f.block_align != frame_bytes() || byte_rate != f.rate * f.block_align) {
    fail(name, "inconsistent fmt chunk (block align / byte rate)");
  }
  return f;
}

// Bytes the decoder hands the mixer per sample: 24-bit PCM is widened to 32,
// the companded and ADPCM codings become 16-bit.
std::uint64_t decoded_sample_bytes(const WaveFormat& f) {
  switch (f.coding) {
    case Coding::Pcm:
      return f.bits == 24 ? 4 : f.bits / 8u;
    case Coding::Float:
      return 4;
    case Coding::Law:
    case Coding::MsAdpcm:
    case Coding::ImaAdpcm:
      return 2;
  }
  return 4;
}

}  // namespace

SoundFile parse_wave(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  if (bytes.empty()) fail(name, "empty file");
  const std::string not_wave = "not a RIFF WAVE file";
  if (!starts_like(bytes, "RIFF")) fail(name, not_wave);
  Cursor head(bytes, 0, bytes.size(), name, "RIFF header");
  head.skip(4);
  std::uint32_t riff_size = head.u32le();
  if (!head.tag_is("WAVE")) {
    head.need(4);
    fail(name, not_wave);
  }
  if (riff_size < 4) fail(name, "malformed RIFF header");
  if (riff_size > bytes.size() - 8) {
    fail(name, "truncated (RIFF header claims " + std::to_string(riff_size + 8ull) +
                   " bytes, file has " + std::to_string(bytes.size()) + ")");
  }
  const std::size_t riff_end = 8 + static_cast<std::size_t>(riff_size);

  bool have_fmt = false;
  WaveFormat fmt;
  bool have_data = false;
  std::size_t data_at = 0;
  std::uint32_t data_size = 0;
  Cursor walk(bytes, 12, riff_end, name, "chunk header");
  while (!walk.at_end()) {
    std::size_t id_at = walk.pos();
    walk.need(8);
    bool is_fmt = walk.tag_is("fmt ");
    bool is_data = walk.tag_is("data");
    walk.skip(4);
    std::uint32_t size = walk.u32le();
    if (size > walk.remaining()) {
      if (is_data) {
        fail(name, "truncated: data chunk claims " + std::to_string(size) + " bytes, " +
                       std::to_string(walk.remaining()) + " present");
      }
      fail(name, "truncated chunk at offset " + std::to_string(id_at));
    }
    if (is_fmt) {
      if (have_fmt) fail(name, "more than one fmt chunk");
      // The decoder reads the format first; one written after the samples is never seen.
      if (have_data) fail(name, "fmt chunk after the data chunk");
      fmt = read_fmt(Cursor(bytes, walk.pos(), walk.pos() + size, name, "fmt chunk"), name);
      have_fmt = true;
    } else if (is_data) {
      if (have_data) fail(name, "more than one data chunk");
      data_at = walk.pos();
      data_size = size;
      have_data = true;
    }
    walk.skip(size);
    // Chunks are padded to even length; a writer that drops the pad byte on the
    // last chunk is common enough that a missing final pad is let through.
    if ((size & 1u) != 0 && !walk.at_end()) walk.skip(1);
  }
  if (!have_fmt) fail(name, "no fmt chunk");
  if (!have_data) fail(name, "no data chunk");
  if (data_size == 0) fail(name, "no sample data");
  if (data_size % fmt.block_align != 0) {
    fail(name, fmt.frames_per_block > 1 ? "data chunk is not a whole number of ADPCM blocks"
                                        : "data chunk is not a whole number of frames");
  }
  const std::uint64_t blocks = data_size / fmt.block_align;
  if (fmt.coding == Coding::MsAdpcm) {
    // Each channel's block header starts with an index into the coefficient
    // table; one past its end is a damaged block the decoder refuses.
    for (std::uint64_t b = 0; b < blocks; ++b) {
      for (std::uint32_t ch = 0; ch < fmt.channels; ++ch) {
        if (bytes[data_at + b * fmt.block_align + ch] >= fmt.predictors) {
          fail(name,
               "MS ADPCM block " + std::to_string(b + 1) + " names a missing coefficient pair");
        }
      }
    }
  }

  const std::uint64_t frames = blocks * fmt.frames_per_block;
  const std::uint64_t decoded = frames * fmt.channels * decoded_sample_bytes(fmt);
  if (decoded > kDecodeBudgetBytes) {
    fail(name, "too long: decoding takes " + mib_text(decoded) + ", a sound may take " +
                   mib_text(kDecodeBudgetBytes));
  }

  SoundFile out;
  out.kind = SoundKind::Wave;
  out.length_us = static_cast<std::int64_t>(frames * 1000000 / fmt.rate);
  out.bytes = bytes;
  return out;
}

}  // namespace kv
