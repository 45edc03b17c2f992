/*
 * Decides whether the theme plays from a pre-rendered file beside the MIDI file or through the
 * synthesizer. The route stays Synth unless the MIDI bytes match the recorded digest and the
 * rendering exists, is within the budget, and matches its own digest. Once the MIDI digest has
 * matched, note explains any failure that follows.
 */
#include "platform/theme_route.h"

#include <filesystem>
#include <fstream>

#include "platform/decode_budget.h"
#include "platform/sha256.h"

namespace kv {

// Only a dot after the last slash or backslash counts as an extension, so "a.b/c" becomes
// "a.b/c.ogg" and "sfx/Tema.mid" becomes "sfx/Tema.ogg".
std::string rendered_path_for(const std::string& midi_path, const std::string& extension) {
  const std::size_t slash = midi_path.find_last_of("/\\");
  const std::size_t dot = midi_path.rfind('.');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_ext ? midi_path.substr(0, dot) : midi_path) + extension;
}

bool has_rendering(const std::vector<std::uint8_t>& midi, const RenderedTheme& theme) {
  // An empty recorded digest means there is no rendering, and hashing is skipped.
  return !theme.midi_sha256.empty() && sha256_hex(midi) == theme.midi_sha256;
}

ThemeChoice choose_theme_route(const std::string& midi_path, const std::vector<std::uint8_t>& midi,
                               const RenderedTheme& theme) {
  ThemeChoice choice;
  if (!has_rendering(midi, theme)) return choice;
  const std::string path = rendered_path_for(midi_path, theme.extension);
  std::error_code ec;
  // A size of -1 marks a path that is not a regular file; a failing file_size leaves ec set.
  // Either way the file stays unopened and is reported as missing.
  const auto size = std::filesystem::is_regular_file(path, ec)
                        ? std::filesystem::file_size(path, ec)
                        : static_cast<std::uintmax_t>(-1);
  std::ifstream in;
  if (!ec && size != static_cast<std::uintmax_t>(-1)) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    choice.note = path + " is missing";
    return choice;
  }
  // It is read whole to be recognised; anything past the budget cannot be a
  // rendering of a tune the player may load at all.
  if (size > kDecodeBudgetBytes) {
    // size >> 20 is the size in MiB, truncated.
    choice.note = path + " is damaged (" + std::to_string(size >> 20) +
                  " MiB, too large to be the rendering of " + midi_path + ")";
    return choice;
  }
  std::vector<std::uint8_t> bytes(size);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // !in catches a short read, and the digest check catches any other content.
  if (!in || sha256_hex(bytes) != theme.rendered_sha256) {
    choice.note = path + " is damaged (not the rendering of " + midi_path + ")";
    return choice;
  }
  choice.route = ThemeRoute::Rendered;
  choice.rendered = std::move(bytes);
  return choice;
}

}  // namespace kv
