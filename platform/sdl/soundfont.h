// Where the theme's General MIDI soundfont comes from. FluidSynth plays the
// theme through one, and distributions install it in different places, or
// not at all; without one the theme is silent rather than the game failing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kv {

// The places looked in, in order: each path of `sdl_soundfonts` (SDL_mixer's
// variable, paths separated by ':' or ';'; may be null), then where Debian,
// Fedora and Arch install a General MIDI font, then FluidSynth's default.
std::vector<std::string> soundfont_candidates(const char* sdl_soundfonts);

// Why the file at `path` cannot serve as a soundfont ("missing", "not a
// SoundFont file", "truncated", ...), or an empty string when it can.
std::string soundfont_problem(const std::string& path);

struct SoundFontSearch {
  std::string found;                // empty when none is usable
  std::vector<std::string> looked;  // every candidate tried, with its problem if any
};

// The first usable candidate. `problem` is soundfont_problem but for tests.
SoundFontSearch find_soundfont(
    const char* sdl_soundfonts,
    const std::function<std::string(const std::string&)>& problem = soundfont_problem);

// The one line said on standard error when no soundfont is usable.
std::string no_soundfont_message(const SoundFontSearch& search);

}  // namespace kv
