// The theme in a browser. A browser has no MIDI synthesizer, so the page plays
// the rendering the build made of the stock theme, and only while the MIDI
// file is the one it was rendered from; any other theme is silent, said once.
// How long the theme plays still comes from the MIDI file (TMediaPlayer).
#pragma once

#include <string>

#include "platform/sound_file.h"
#include "platform/theme_route.h"

namespace kv {

// The stock sfx/Tema.mid and the page's sfx/Tema.mp3, as this build made them.
extern const RenderedTheme kWebTheme;

// Hands the rendering of `midi` to the page, the first time; returns its clip
// number, the same each time, or -1 when it has none (and then warns on the
// console, the first time only).
int open_web_theme(const SoundFile& midi, const std::string& name);

}  // namespace kv
