// How the theme is played. The stock theme ships rendered beforehand by the
// same synthesizer and soundfont the game would use, which spares loading the
// soundfont and running the synthesizer; any other MIDI file, a player's own
// included, goes through the synthesizer. The "finished" rule does not depend
// on the route: a clip's length always comes from the MIDI file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The digests of a MIDI file and of its rendering, as the build recorded them,
// and the rendering's extension: the desktop's is Ogg Vorbis, the page's MP3.
struct RenderedTheme {
  std::string midi_sha256;
  std::string rendered_sha256;
  std::string extension = ".ogg";
};

// The stock sfx/Tema.mid and sfx/Tema.ogg of this build.
extern const RenderedTheme kStockTheme;

enum class ThemeRoute { Rendered, Synth };

struct ThemeChoice {
  ThemeRoute route = ThemeRoute::Synth;
  std::vector<std::uint8_t> rendered;  // the rendering's bytes, on that route
  std::string note;                    // why a MIDI file that has a rendering is not played from it
};

// The rendering sits beside its MIDI file: "sfx/Tema.mid" has "sfx/Tema.ogg".
std::string rendered_path_for(const std::string& midi_path, const std::string& extension = ".ogg");

// Whether `midi` is the file `theme` was rendered from: only then is its
// rendering looked for.
bool has_rendering(const std::vector<std::uint8_t>& midi, const RenderedTheme& theme);

// The rendering is played while `midi` is the file it was rendered from and
// the rendering is intact; otherwise the synthesizer plays `midi`, where the
// back-end has one.
ThemeChoice choose_theme_route(const std::string& midi_path, const std::vector<std::uint8_t>& midi,
                               const RenderedTheme& theme);

}  // namespace kv
