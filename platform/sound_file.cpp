/*
 * Checks a sound file on disk, then loads it whole. The extension picks WAVE or MIDI, and the
 * file's status, type, size and the decoding budget are then checked in that order. Each failure
 * goes through fail with the path. The bytes are read into memory and handed to parse_wave or
 * parse_midi, which build the SoundFile.
 */
#include "platform/sound_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/byte_cursor.h"
#include "platform/decode_budget.h"

namespace kv {

using reading::fail;
using reading::mib_text;

namespace {

// Lowercases ASCII A-Z only, so ".WAV" matches ".wav". A path with no extension gives an empty
// string, which then fails as an unknown type.
std::string lower_extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return ext;
}

}  // namespace

SoundFile load_sound_file(const std::string& path) {
  std::string ext = lower_extension(path);
  bool is_wave = ext == ".wav";
  if (!is_wave && ext != ".mid") fail(path, "unknown sound file type (expected .wav or .mid)");

  // The error_code overloads turn filesystem errors into messages instead of exceptions.
  std::error_code ec;
  std::filesystem::file_status st = std::filesystem::status(path, ec);
  // Checked before ec, so a missing file gets its own message.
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
  // size comes from file_size, so the gcount check catches a file that turns out shorter than it
  // was reported.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) fail(path, "read error");
  return is_wave ? parse_wave(bytes, path) : parse_midi(bytes, path);
}

}  // namespace kv
