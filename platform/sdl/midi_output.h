// Whether Windows can play MIDI at all. SDL_mixer's native MIDI reports
// success even where there is no MIDI output (Wine has no synthesizer), and
// the theme would then be silent without a word.
#pragma once

namespace kv {

// Asked of Windows once; the first call says on standard error when there is
// no output, so the player hears of it once however often the theme starts.
bool midi_output_present();

}  // namespace kv
