// The Standard MIDI File reader: what the synthesizer plays, and how long.
#include <cstddef>

#include "platform/byte_cursor.h"
#include "platform/decode_budget.h"
#include "platform/sound_file.h"

namespace kv {

using namespace reading;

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

}  // namespace kv
