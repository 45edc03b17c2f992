#include "platform/web/web_theme.h"

#include <emscripten.h>

#include "platform/mix_levels.h"
#include "platform/web/web_page.h"

namespace kv {

int open_web_theme(const SoundFile& midi, const std::string& name) {
  ThemeChoice choice = choose_theme_route(name, midi.bytes, kWebTheme);
  if (choice.route == ThemeRoute::Rendered) {
    // Every game of a page plays this one rendering: decoding its minute of
    // music again for each would take a moment and hold another copy.
    static const int clip =
        page::load_sound(choice.rendered, rendered_path_for(name, kWebTheme.extension),
                         static_cast<double>(kRenderedMusicVolume) / kFullVolume);
    return clip;
  }
  static bool said = false;
  if (!said) {
    said = true;
    const std::string why =
        choice.note.empty() ? name + " is not the theme this page was built with" : choice.note;
    // A warning, not an error: the game goes on, as on a desktop without a
    // soundfont.
    page::warn("korvalen: " + why + "; a browser has no MIDI synthesizer, so the theme is silent");
  }
  return -1;
}

}  // namespace kv
