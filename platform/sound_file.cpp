#include "platform/sound_file.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/decode_budget.h"
#include "platform/errors.h"

namespace kv {

namespace {

[[noreturn]] void fail(const std::string& name, const std::string& reason) {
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
bool starts_like(const std::vector<std::uint8_t>& bytes, std::string_view magic) {
  std::size_t n = std::min(bytes.size(), magic.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] != static_cast<std::uint8_t>(magic[i])) return false;
  }
  return true;
}

std::string lower_extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return ext;
}

// --- WAVE -------------------------------------------------------------------
//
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

std::string mib_text(std::uint64_t bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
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

// --- Standard MIDI File -----------------------------------------------------

namespace {

struct TempoChange {
  std::uint64_t tick;
  std::uint32_t us_per_quarter;
};

// A track this long in ticks is far beyond any tune and would make the
// microsecond arithmetic below overflow, so it is refused.
constexpr std::uint64_t kMaxTicks = 0xFFFFFFFFull;

// What the synthesizer's player keeps per event it loads (the event record
// and the allocator's share), to hold a tune to the decoding budget.
constexpr std::uint64_t kBytesPerEvent = 64;

// Meta events the synthesizer checks the length of; any other length makes it
// drop the whole tune.
std::uint32_t fixed_meta_length(std::uint8_t type) {
  switch (type) {
    case 0x2F:  // End of Track
      return 0;
    case 0x51:  // tempo
      return 3;
    case 0x54:  // SMPTE offset
      return 5;
    case 0x58:  // time signature
      return 4;
    case 0x59:  // key signature
      return 2;
    default:
      return 0xFFFFFFFFu;
  }
}

struct TrackSummary {
  std::uint64_t end_tick = 0;
  std::uint64_t load_bytes = 0;  // what the player allocates for it
};

// FluidSynth hands the synthesizer every event that has come due at once; at
// 64 voices its queue overflows somewhere between 512 and 1024 notes started
// together, and it then logs a complaint for every note it drops and stalls.
// No tune starts this many within a hundredth of a second.
constexpr std::size_t kMaxNotesAtOnce = 256;
constexpr std::uint64_t kAtOnceUs = 10000;

// Walks one MTrk chunk to its End of Track and adds the track's tempo changes
// to `tempi`. Bytes after the End of Track are not played, so they are skipped
// as players do.
TrackSummary read_track(Cursor c, std::vector<TempoChange>& tempi,
                        std::vector<std::uint32_t>& note_ticks, const std::string& name,
                        const std::string& what) {
  TrackSummary out;
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  while (true) {
    if (c.at_end()) fail(name, what + " has no End of Track");
    tick += c.vlq();
    if (tick > kMaxTicks) fail(name, what + " is too long");
    out.load_bytes += kBytesPerEvent;
    std::uint8_t status = c.peek();
    if (status >= 0x80) {
      c.skip(1);
    } else {
      // Running status: the byte is the first data byte of a repeat of the
      // previous channel message, and stays in the stream to be read as such.
      if (running == 0) fail(name, "data byte without a running status in " + what);
      status = running;
    }
    if (status < 0xF0) {
      int data_len = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      running = status;
      std::uint8_t data[2] = {};
      for (int i = 0; i < data_len; ++i) {
        data[i] = c.u8();
        if (data[i] >= 0x80) fail(name, "bad channel message data in " + what);
      }
      // A note-on of velocity 0 is a note-off.
      if ((status & 0xF0) == 0x90 && data[1] != 0)
        note_ticks.push_back(static_cast<std::uint32_t>(tick));
    } else if (status == 0xF0) {
      running = 0;
      const std::uint32_t len = c.vlq();
      c.skip(len);
      out.load_bytes += len;
    } else if (status == 0xFF) {
      running = 0;
      std::uint8_t type = c.u8();
      std::uint32_t len = c.vlq();
      c.need(len);
      const std::uint32_t fixed = fixed_meta_length(type);
      if (fixed != 0xFFFFFFFFu && len != fixed) {
        fail(name, "meta event " + std::to_string(type) + " of " + std::to_string(len) +
                       " bytes (must be " + std::to_string(fixed) + ") in " + what);
      }
      out.load_bytes += len;
      if (type == 0x51) {
        std::uint32_t us = c.be(3);
        if (us == 0) fail(name, "zero tempo in " + what);
        tempi.push_back({tick, us});
      } else if (type == 0x2F) {
        out.end_tick = tick;
        return out;
      } else {
        c.skip(len);
      }
    } else if (status == 0xF7) {
      // Legal in a file, but the synthesizer's player refuses the whole tune on it.
      fail(name, "sysex escape (F7) event, which the MIDI player does not play, in " + what);
    } else {
      fail(name, "invalid status byte in " + what);
    }
  }
}

// Ticks x microseconds-per-quarter from the start of the tune, on a tempo map
// sorted by tick, asked for ticks that never go backwards. Bounded: at most
// 2^32 ticks times a 24-bit tempo.
class TempoWalk {
 public:
  explicit TempoWalk(const std::vector<TempoChange>& tempi) : tempi_(tempi) {}
  std::uint64_t tick_us(std::uint64_t tick) {
    for (; next_ < tempi_.size() && tempi_[next_].tick < tick; ++next_) {
      sum_ += (tempi_[next_].tick - at_) * tempo_;
      at_ = tempi_[next_].tick;
      tempo_ = tempi_[next_].us_per_quarter;
    }
    return sum_ + (tick - at_) * tempo_;
  }

 private:
  const std::vector<TempoChange>& tempi_;
  std::size_t next_ = 0;
  std::uint64_t sum_ = 0, at_ = 0;
  std::uint64_t tempo_ = 500000;
};

bool ascii_tag(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                     [](std::uint8_t b) { return b < 0x80; });
}

}  // namespace

SoundFile parse_midi(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  if (bytes.empty()) fail(name, "empty file");
  if (!starts_like(bytes, "MThd")) fail(name, "not a Standard MIDI File");
  Cursor head(bytes, 0, bytes.size(), name, "MIDI header");
  head.skip(4);
  std::uint32_t head_len = head.be(4);
  // The format allows a longer header, but the MIDI player reads only a
  // 6-byte one and plays nothing of any other.
  if (head_len != 6) fail(name, "MIDI header of " + std::to_string(head_len) + " bytes, not 6");
  head.need(head_len);
  std::uint16_t format = static_cast<std::uint16_t>(head.be(2));
  std::uint16_t ntracks = static_cast<std::uint16_t>(head.be(2));
  std::uint16_t division = static_cast<std::uint16_t>(head.be(2));
  // Format 2 (independent sequences) is played by the synthesizer as format 1:
  // all tracks at once on one tempo map, so its length is worked out the same way.
  if (format > 2) fail(name, "unsupported MIDI format " + std::to_string(format));
  if (ntracks == 0) fail(name, "no tracks");
  // The MIDI player misreads the high byte of the track count and plays nothing.
  if (ntracks > 255) {
    fail(name, std::to_string(ntracks) + " tracks, more than the MIDI player plays (255)");
  }
  if (format == 0 && ntracks != 1) fail(name, "format 0 file with more than one track");
  if ((division & 0x8000u) != 0) {
    fail(name, "SMPTE time division, which the MIDI player does not play");
  }
  if (division == 0) fail(name, "zero time division");

  std::vector<TempoChange> tempi;
  std::vector<std::uint32_t> note_ticks;
  std::uint64_t end_tick = 0;
  std::uint64_t load_bytes = bytes.size();
  int found = 0;
  Cursor walk(bytes, head.pos(), bytes.size(), name, "track chunk header");
  while (found < ntracks) {
    if (walk.at_end()) {
      fail(name, "truncated: " + std::to_string(ntracks) + " tracks declared, " +
                     std::to_string(found) + " present");
    }
    walk.need(8);
    if (!ascii_tag(bytes, walk.pos()))
      fail(name, "corrupt chunk header after track " + std::to_string(found));
    bool is_track = walk.tag_is("MTrk");
    walk.skip(4);
    std::uint32_t len = walk.be(4);
    if (len > walk.remaining()) {
      fail(name, "truncated: chunk claims " + std::to_string(len) + " bytes, " +
                     std::to_string(walk.remaining()) + " present");
    }
    if (is_track) {
      ++found;
      std::string what = "track " + std::to_string(found);
      Cursor track(bytes, walk.pos(), walk.pos() + len, name, what);
      const TrackSummary summary = read_track(track, tempi, note_ticks, name, what);
      end_tick = std::max(end_tick, summary.end_tick);
      load_bytes += summary.load_bytes;
      if (load_bytes > kDecodeBudgetBytes) {
        fail(name, "too many events: loading takes over " + mib_text(kDecodeBudgetBytes));
      }
    }
    // Chunks of other types are skipped, as the file format asks of readers.
    walk.skip(len);
  }

  // Tempo changes may come from any track; at equal ticks the later one in
  // file order wins, hence the stable sort.
  std::stable_sort(tempi.begin(), tempi.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  std::sort(note_ticks.begin(), note_ticks.end());
  TempoWalk walk_tempi(tempi);
  std::vector<std::uint64_t> note_us(note_ticks.size());
  std::size_t first = 0;
  for (std::size_t i = 0; i < note_ticks.size(); ++i) {
    note_us[i] = walk_tempi.tick_us(note_ticks[i]) / division;
    while (note_us[first] + kAtOnceUs <= note_us[i]) ++first;
    if (i - first + 1 > kMaxNotesAtOnce) {
      fail(name, "more than " + std::to_string(kMaxNotesAtOnce) + " notes start within " +
                     std::to_string(kAtOnceUs / 1000) + " ms (at " +
                     std::to_string(note_us[i] / 1000) + " ms), which the synthesizer cannot play");
    }
  }
  const std::uint64_t tick_us = walk_tempi.tick_us(end_tick);

  SoundFile out;
  out.kind = SoundKind::Midi;
  out.length_us = static_cast<std::int64_t>(tick_us / division);
  out.bytes = bytes;
  return out;
}

SoundFile load_sound_file(const std::string& path) {
  std::string ext = lower_extension(path);
  bool is_wave = ext == ".wav";
  if (!is_wave && ext != ".mid") fail(path, "unknown sound file type (expected .wav or .mid)");

  std::error_code ec;
  std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (st.type() == std::filesystem::file_type::not_found) fail(path, "file not found");
  if (ec) fail(path, "cannot be read (" + ec.message() + ")");
  if (std::filesystem::is_directory(st)) fail(path, "is a directory");
  if (!std::filesystem::is_regular_file(st)) fail(path, "not a regular file");
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) fail(path, "cannot be read (" + ec.message() + ")");
  if (size == 0) fail(path, "empty file");
  // The file is kept whole for the mixer, so its bytes come out of the budget too.
  if (size > kDecodeBudgetBytes) {
    fail(path, "file too large (" + mib_text(size) + ", a sound may take " +
                   mib_text(kDecodeBudgetBytes) + ")");
  }

  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, "cannot be opened");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) fail(path, "read error");
  return is_wave ? parse_wave(bytes, path) : parse_midi(bytes, path);
}

}  // namespace kv
