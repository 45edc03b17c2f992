/*
 * Tests the sound-file reader by building WAVE (RIFF, little-endian) and Standard MIDI File
 * (big-endian) byte images in memory and passing them to parse_wave and parse_midi. Valid images
 * must give the expected length in microseconds and keep their bytes unchanged. Malformed ones
 * must throw EMCIDeviceError with a message that starts with the given name and states the fault.
 * make_wave and adpcm_wave wrap a fmt chunk and a data chunk in a RIFF header, and make_midi puts
 * MTrk chunks after an MThd header. load_sound_file is checked against the game's asset files and
 * against missing, empty and wrongly typed files in a temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/sound_file.h"

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& b, std::initializer_list<int> v) {
  // Each value is cut to its low byte, so callers pass values from 0 to 255.
  for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
}
void append_tag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}
void le16(Bytes& b, unsigned v) {
  append(b, {int(v & 0xFF), int(v >> 8 & 0xFF)});
}
// Low half first, as RIFF stores 32-bit fields.
void le32(Bytes& b, std::uint32_t v) {
  le16(b, v & 0xFFFF);
  le16(b, v >> 16);
}
void be32(Bytes& b, std::uint32_t v) {
  // High byte first, as MIDI chunk lengths are stored.
  append(b, {int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
}

// The defaults describe 16-bit mono PCM at 8000 Hz with 16 data bytes, which is 8 frames, or 1 ms.
struct WaveLayout {
  unsigned tag = 1;
  unsigned channels = 1;
  std::uint32_t rate = 8000;
  unsigned bits = 16;
  std::uint32_t data_bytes = 16;
  std::uint32_t claimed_data = 0;  // 0: the true size
  bool extensible_float = false;   // extensible fmt with the IEEE float sub-format
  Bytes extra_chunk = {};          // inserted between fmt and data
};

Bytes make_wave(const WaveLayout& s) {
  Bytes fmt;
  // Bytes per frame; for example, 2 channels × 16 bits / 8 = 4.
  unsigned align = s.channels * s.bits / 8;
  le16(fmt, s.tag);
  le16(fmt, s.channels);
  le32(fmt, s.rate);
  le32(fmt, s.rate * align);
  le16(fmt, align);
  le16(fmt, s.bits);
  // The extensible fmt adds a 22-byte extension: valid bits, a channel mask of 0, and a 16-byte
  // sub-format whose first byte is 3 for float or 1 otherwise.
  if (s.tag == 0xFFFE) {
    le16(fmt, 22);
    le16(fmt, s.bits);
    le32(fmt, 0);
    append(fmt, {s.extensible_float ? 3 : 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38,
                 0x9B, 0x71});
  }
  Bytes body;
  append_tag(body, "WAVE");
  append_tag(body, "fmt ");
  le32(body, static_cast<std::uint32_t>(fmt.size()));
  body.insert(body.end(), fmt.begin(), fmt.end());
  body.insert(body.end(), s.extra_chunk.begin(), s.extra_chunk.end());
  append_tag(body, "data");
  // A nonzero claimed_data makes the data header claim more bytes than follow.
  le32(body, s.claimed_data != 0 ? s.claimed_data : s.data_bytes);
  body.resize(body.size() + s.data_bytes, 0);
  Bytes out;
  append_tag(out, "RIFF");
  // The RIFF size covers everything after its own 8-byte header.
  le32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Mono 8000 Hz ADPCM of silence in 256-byte blocks; `extra_bytes` past the last whole block.
Bytes adpcm_wave(unsigned tag, const Bytes& fmt_tail, unsigned per_block, std::uint32_t blocks,
                 std::uint32_t extra_bytes, std::uint8_t predictor) {
  Bytes fmt;
  le16(fmt, tag);
  le16(fmt, 1);
  le32(fmt, 8000);
  // The byte rate comes from the block rate; for 505 frames per block it is 8000 × 256 / 505 =
  // 4055 in integer arithmetic.
  le32(fmt, 8000 * 256 / per_block);
  le16(fmt, 256);
  le16(fmt, 4);
  le16(fmt, static_cast<unsigned>(fmt_tail.size()));
  fmt.insert(fmt.end(), fmt_tail.begin(), fmt_tail.end());
  Bytes body;
  append_tag(body, "WAVE");
  append_tag(body, "fmt ");
  le32(body, static_cast<std::uint32_t>(fmt.size()));
  body.insert(body.end(), fmt.begin(), fmt.end());
  append_tag(body, "data");
  const std::uint32_t data = blocks * 256 + extra_bytes;
  le32(body, data);
  const std::size_t at = body.size();
  body.resize(at + data, 0);
  // Each 256-byte block starts with the given predictor byte, and the rest stays zero.
  for (std::uint32_t b = 0; b < blocks; ++b) body[at + b * 256] = predictor;
  // A chunk of odd size is followed by a pad byte. The pad counts toward the RIFF size but not
  // toward the data size.
  if (data % 2 != 0) body.push_back(0);
  Bytes out;
  append_tag(out, "RIFF");
  le32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes ima_wave(std::uint32_t blocks, std::uint32_t extra_bytes = 0) {
  // The two-byte tail is 505 little-endian, the frames per block matching the 505 passed
  // alongside.
  return adpcm_wave(0x11, {0xF9, 0x01}, 505, blocks, extra_bytes, 0);
}

Bytes ms_adpcm_wave(std::uint8_t predictor, int spoil_preset = -1) {
  Bytes tail;
  le16(tail, 500);
  le16(tail, 7);
  // Seven coefficient pairs, 14 values in all, after 500 frames per block and a pair count of 7.
  // spoil_preset adds 1 to one value so it no longer matches the standard pairs, and -1 spoils
  // none.
  const int presets[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
  for (int i = 0; i < 14; ++i)
    le16(tail, static_cast<unsigned>(presets[i] + (i == spoil_preset)) & 0xFFFF);
  // There are two blocks. A predictor of 7 names one past the last pair (0 to 6).
  return adpcm_wave(2, tail, 500, 2, 0, predictor);
}

Bytes mtrk(const Bytes& events) {
  Bytes out;
  append_tag(out, "MTrk");
  be32(out, static_cast<std::uint32_t>(events.size()));
  out.insert(out.end(), events.begin(), events.end());
  return out;
}

Bytes make_midi(int format, int division, const std::vector<Bytes>& tracks) {
  Bytes out;
  append_tag(out, "MThd");
  be32(out, 6);
  const int count = static_cast<int>(tracks.size());
  // The high byte of the format is 0, since formats here run from 0 to 3. The track count and
  // division are split high byte first.
  append(out, {0, format, count >> 8, count & 0xFF, division >> 8, division & 0xFF});
  for (const Bytes& t : tracks) {
    Bytes chunk = mtrk(t);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

// Delta 0, meta type 2F, length 0.
const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

Bytes events(std::initializer_list<int> v, bool end = true) {
  Bytes b;
  append(b, v);
  if (end) b.insert(b.end(), kEndOfTrack.begin(), kEndOfTrack.end());
  return b;
}

Bytes cut(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

// Two tracks, as a format 1 file has them: tempo changes in the first, the
// notes (in running status, between a sysex and a text event) in the second,
// which also ends later. 96 ticks per quarter:
//   ticks   0-192 at 600000 us/quarter = 1.2 s
//   ticks 192-384 at 300000 us/quarter = 0.6 s
Bytes tempo_map_midi() {
  Bytes conductor = events({0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0,          // 600000
                            0x81, 0x40, 0xFF, 0x51, 0x03, 0x04, 0x93, 0xE0});  // +192: 300000
  Bytes notes = events({0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7,                    // sysex
                        0x00, 0xC0, 0x50,                                      // program change
                        0x00, 0x90, 0x3C, 0x64,                                //
                        0x60, 0x3C, 0x00,                                      // running status
                        0x60, 0x40, 0x64,                                      //
                        0x60, 0x40, 0x00,                                      //
                        0x00, 0xFF, 0x01, 0x02, 'h',  'i'},                    // text
                       false);
  // The second track's deltas put the text event at tick 288, and this 96-tick delta ends it at
  // 384, after the conductor track has ended.
  append(notes, {0x60, 0xFF, 0x2F, 0x00});  // End of Track at tick 384
  return make_midi(1, 96, {conductor, notes});
}

// `count` notes started together `delta` ticks (under 128) after the
// previous event, in running status after the first.
Bytes chord(int count, int delta) {
  // The first note carries the 0x90 status. The others are running-status pairs of note i % 128
  // and velocity 0x40, so a count above 128 repeats note numbers.
  Bytes b = {static_cast<std::uint8_t>(delta), 0x90, 0, 0x40};
  for (int i = 1; i < count; ++i) append(b, {0, i % 128, 0x40});
  return b;
}

// A track of chords, each (notes, delta), then its End of Track.
Bytes chords(std::initializer_list<std::pair<int, int>> counts_and_deltas) {
  Bytes b;
  for (const auto& [count, delta] : counts_and_deltas) {
    const Bytes c = chord(count, delta);
    b.insert(b.end(), c.begin(), c.end());
  }
  b.insert(b.end(), kEndOfTrack.begin(), kEndOfTrack.end());
  return b;
}

TEST(SoundFile, GameAssetsParse) {
  struct Case {
    const char* file;
    SoundKind kind;
    std::int64_t length_us;
  };
  const Case cases[] = {
      {"Tema.mid", SoundKind::Midi, 60557692},  // 30 bars at 128 bpm, one at 120, one at 104
      {"ex.wav", SoundKind::Wave, 1300000},
      {"ufo.wav", SoundKind::Wave, 2000000},
      {"spacebeep.wav", SoundKind::Wave, 300000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // KV_SOURCE_DIR must be defined when compiling the tests, since the assets are read from the
    // source tree.
    const std::string path = std::string(KV_SOURCE_DIR) + "/assets/sfx/" + c.file;
    SoundFile f = load_sound_file(path);
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.length_us, c.length_us);
    // The whole file is kept as loaded, not just its samples.
    EXPECT_EQ(f.bytes.size(), std::filesystem::file_size(path));
  }
}

TEST(SoundFile, AcceptsValidVariants) {
  // The reader must step over 3 data bytes plus the pad byte to reach the data chunk.
  Bytes listing;  // an odd-sized chunk with its pad byte, to be skipped
  append_tag(listing, "LIST");
  le32(listing, 3);
  append(listing, {'a', 'b', 'c', 0});
  struct Case {
    const char* label;
    Bytes bytes;
    bool midi;
    std::int64_t length_us;
  };
  // Worked lengths: 16000 bytes of 16-bit mono at 8000 Hz is 8000 frames, or 1 s; 2000 bytes of
  // 8-bit stereo at 4000 Hz is 1000 frames, or 0.25 s; 480 ticks at 480 per quarter is one quarter
  // at the default 500000 µs; 2 ticks at 96 per quarter is 10416.67 µs, truncated to 10416.
  const Case cases[] = {
      {"16-bit mono", make_wave({.rate = 8000, .data_bytes = 16000}), false, 1000000},
      {"8-bit stereo", make_wave({.channels = 2, .rate = 4000, .bits = 8, .data_bytes = 2000}),
       false, 250000},
      {"extensible PCM", make_wave({.tag = 0xFFFE, .rate = 16000, .data_bytes = 8000}), false,
       250000},
      {"unknown chunk", make_wave({.data_bytes = 4, .extra_chunk = listing}), false, 250},
      {"default tempo", make_midi(0, 480, {events({0x83, 0x60, 0x90, 0x40, 0x40})}), true,
       500000},  // note on at tick 480, End of Track right there
      {"tempo map across tracks", tempo_map_midi(), true, 1800000},
      {"24-bit stereo",
       make_wave({.channels = 2, .rate = 48000, .bits = 24, .data_bytes = 6 * 4800}), false,
       100000},
      {"32-bit PCM", make_wave({.rate = 10000, .bits = 32, .data_bytes = 4000}), false, 100000},
      {"float", make_wave({.tag = 3, .rate = 1000, .bits = 32, .data_bytes = 400}), false, 100000},
      {"extensible float",
       make_wave(
           {.tag = 0xFFFE, .rate = 1000, .bits = 32, .data_bytes = 400, .extensible_float = true}),
       false, 100000},
      {"A-law", make_wave({.tag = 6, .bits = 8, .data_bytes = 800}), false, 100000},
      {"mu-law 6 channels", make_wave({.tag = 7, .channels = 6, .bits = 8, .data_bytes = 4800}),
       false, 100000},
      // Whole blocks are played, padding and all: 505 frames in each 256-byte block.
      {"IMA ADPCM", ima_wave(4), false, 4 * 505 * 1000000LL / 8000},
      {"MS ADPCM", ms_adpcm_wave(0), false, 2 * 500 * 1000000LL / 8000},
      {"format 2", make_midi(2, 96, {events({0x60, 0x90, 0x40, 0x40}), kEndOfTrack}), true, 500000},
      {"data after End of Track", make_midi(0, 96, {events({0x60, 0xFF, 0x2F, 0x00, 0x00, 0x90})}),
       true, 500000},
      // As many notes at once as the synthesizer takes, and two such chords
      // 2 ticks (10.4 ms at the default tempo) apart.
      {"256 notes at once in two tracks",
       make_midi(1, 96, {chords({{128, 0}}), chords({{128, 0}})}), true, 0},
      {"chords 10.4 ms apart", make_midi(0, 96, {chords({{200, 0}, {200, 2}})}), true, 10416},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The file's name "x" is only used in error messages.
    SoundFile f = c.midi ? parse_midi(c.bytes, "x") : parse_wave(c.bytes, "x");
    EXPECT_EQ(f.length_us, c.length_us);
    EXPECT_EQ(f.bytes, c.bytes);
  }
}

TEST(SoundFile, RejectsMalformedBytes) {
  const Bytes wave = make_wave({});
  const Bytes midi = tempo_map_midi();
  struct Case {
    const char* label;
    Bytes bytes;
    bool midi;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"empty wave", {}, false, "empty file"},
      {"empty midi", {}, true, "empty file"},
      {"wrong RIFF magic", make_midi(0, 96, {kEndOfTrack}), false, "not a RIFF WAVE file"},
      {"RIFF but not WAVE",
       [&] {
         Bytes b = wave;
         // Byte 11 is the last letter of the WAVE tag at bytes 8 to 11.
         b[11] = 'X';
         return b;
       }(),
       false, "not a RIFF WAVE file"},
      {"wrong MIDI magic", wave, true, "not a Standard MIDI File"},
      {"partial frame", make_wave({.channels = 2, .data_bytes = 6}), false, "whole number"},
      {"data over-claims", make_wave({.claimed_data = 1000}), false, "data chunk claims 1000"},
      {"VLQ over 4 bytes", make_midi(0, 96, {events({0x81, 0x81, 0x81, 0x81, 0x00, 0xC0, 0})}),
       true, "longer than 4 bytes"},
      {"track over-claims",
       [&] {
         Bytes b = midi;
         // The MIDI header takes bytes 0 to 13 and the MTrk tag 14 to 17, so byte 21 is the low
         // byte of the first track's 19-byte length, which now claims 127.
         b[21] = 0x7F;
         return b;
       }(),
       true, "truncated: chunk claims"},
      {"no End of Track", make_midi(0, 96, {events({0x00, 0xC0, 0x10}, false)}), true,
       "no End of Track"},
      {"running status without status", make_midi(0, 96, {events({0x00, 0x3C, 0x40})}), true,
       "without a running status"},
      {"running status after sysex",
       make_midi(0, 96, {events({0x00, 0x90, 0x3C, 0x40, 0x00, 0xF0, 0x01, 0xF7, 0x00, 0x3C, 0})}),
       true, "without a running status"},
      {"SMPTE division", make_midi(0, 0xE728, {kEndOfTrack}), true, "SMPTE"},
      {"format 3", make_midi(3, 96, {kEndOfTrack}), true, "unsupported MIDI format 3"},
      {"64-bit float", make_wave({.tag = 3, .bits = 64}), false, "(64-bit float)"},
      {"12-bit PCM", make_wave({.bits = 12, .data_bytes = 18}), false, "(12-bit PCM)"},
      {"9 channels", make_wave({.channels = 9, .data_bytes = 18}), false, "9 channels"},
      {"MPEG", make_wave({.tag = 0x55}), false, "(MPEG audio)"},
      {"unknown tag", make_wave({.tag = 0x31}), false, "(format tag 0x0031)"},
      {"fmt after data",
       [] {
         // The default wave is 60 bytes: RIFF header 0 to 11, fmt chunk 12 to 35, data chunk 36 to
         // 59.
         Bytes b = make_wave({});
         // Swap the chunks: the 24-byte fmt chunk goes behind the data chunk.
         Bytes fmt(b.begin() + 12, b.begin() + 36);
         b.erase(b.begin() + 12, b.begin() + 36);
         b.insert(b.end(), fmt.begin(), fmt.end());
         return b;
       }(),
       false, "fmt chunk after the data chunk"},
      {"IMA ADPCM partial block", ima_wave(1, 3), false, "whole number of ADPCM blocks"},
      {"MS ADPCM missing predictor", ms_adpcm_wave(7), false, "names a missing coefficient pair"},
      {"MS ADPCM bad preset", ms_adpcm_wave(0, 1), false, "standard pairs"},
      {"ADPCM over the decoding budget", ima_wave(17 * 1024 * 1024 / 256), false,
       "too long: decoding takes 68 MiB"},
      {"long MIDI header",
       [] {
         Bytes b = make_midi(0, 96, {kEndOfTrack});
         // The header length becomes 8, and two bytes are inserted after the six header fields at
         // offset 14, so the header and its stated length stay consistent.
         b[7] = 8;
         b.insert(b.begin() + 14, {0, 0});
         return b;
       }(),
       true, "MIDI header of 8 bytes"},
      {"256 tracks", make_midi(1, 96, std::vector<Bytes>(256, kEndOfTrack)), true,
       "256 tracks, more than the MIDI player plays (255)"},
      {"sysex escape", make_midi(0, 96, {events({0x00, 0xF7, 0x01, 0x7F})}), true, "(F7)"},
      {"time signature of 3 bytes", make_midi(0, 96, {events({0x00, 0xFF, 0x58, 3, 4, 2, 24})}),
       true, "meta event 88 of 3 bytes (must be 4)"},
      {"257 notes at once in two tracks",
       make_midi(1, 96, {chords({{129, 0}}), chords({{128, 0}})}), true,
       "more than 256 notes start within 10 ms (at 0 ms)"},
      {"257 notes within 5.2 ms", make_midi(0, 96, {chords({{200, 0}, {57, 1}})}), true,
       "more than 256 notes start within 10 ms (at 5 ms)"},
      {"binary chunk id",
       [] {
         Bytes b = make_midi(0, 96, {kEndOfTrack});
         // The first byte of the MTrk tag becomes a non-text byte.
         b[14] = 0xC3;
         return b;
       }(),
       true, "corrupt chunk header"},
  };
  {
    // A short file whose notes would each cost the synthesizer an event record.
    Bytes notes = {0x00, 0x90, 0x40, 0x40};
    // At about 3.3 MB the file is small, but its 1100001 notes would each take an event record
    // when loaded.
    for (int i = 0; i < 1100000; ++i) notes.insert(notes.end(), {0x00, 0x40, 0x40});
    notes.insert(notes.end(), kEndOfTrack.begin(), kEndOfTrack.end());
    cases.push_back({"tune over the budget", make_midi(0, 96, {notes}), true,
                     "too many events: loading takes over 64 MiB"});
  }
  // Cut points through the RIFF header, the fmt chunk, the data header and the
  // samples; and through the MIDI header, a track header and track bodies.
  for (std::size_t n : {3u, 11u, 20u, 30u, 40u, 50u}) {
    cases.push_back({"truncated wave", cut(wave, n), false, "truncated"});
  }
  for (std::size_t n :
       std::initializer_list<std::size_t>{2, 10, 14, 18, 25, 40, 50, midi.size() - 1}) {
    cases.push_back({"truncated midi", cut(midi, n), true, "truncated"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ", " + std::to_string(c.bytes.size()) + " bytes");
    try {
      c.midi ? parse_midi(c.bytes, "sfx/x") : parse_wave(c.bytes, "sfx/x");
      ADD_FAILURE() << "accepted";
    } catch (const EMCIDeviceError& e) {
      const std::string msg = e.what();
      // rfind from position 0 finds the prefix only at the start, so this checks that the message
      // begins with the given name.
      EXPECT_EQ(msg.rfind("sfx/x: ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
    }
  }
}

TEST(SoundFile, LoadReportsFileProblems) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_sound_file_" + std::to_string(::getpid()));
  // A folder named like a wave file, a zero-byte MIDI file and a file with an unknown extension
  // each fail for a different reason.
  std::filesystem::create_directories(dir / "folder.wav");
  std::ofstream(dir / "empty.mid").close();
  std::ofstream(dir / "tune.ogg") << "OggS";
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"missing.wav", "file not found"},
      {"folder.wav", "is a directory"},
      {"empty.mid", "empty file"},
      {"tune.ogg", "unknown sound file type (expected .wav or .mid)"},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / c.file).string();
    SCOPED_TRACE(path);
    try {
      load_sound_file(path);
      ADD_FAILURE() << "accepted";
    } catch (const EMCIDeviceError& e) {
      // The whole message is compared here: the path, ": ", then the reason.
      EXPECT_EQ(std::string(e.what()), path + ": " + c.reason);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kv
