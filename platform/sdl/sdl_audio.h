// Sound output over SDL's own audio: one device, a voice per opened clip.
// The effects and the rendered theme are mixed by the game; a MIDI theme
// without its rendering goes to FluidSynth, loaded only then (on Windows, to
// Windows' own synthesizer).
#pragma once

#include <memory>
#include <string>

#include "platform/sound_file.h"
#include "platform/sound_port.h"

namespace kv {

class SdlAudio {
 public:
  // Opens nothing yet: see settle().
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // A voice for one clip already checked by load_sound_file. `name` is used in
  // messages. Throws EMCIDeviceError when it cannot be decoded. A MIDI file
  // the synthesizer cannot play (no soundfont, no FluidSynth) gives a silent
  // voice, said once on standard error. The stock theme's rendering is
  // opened by settle().
  std::unique_ptr<SoundPort> open(const SoundFile& file, const std::string& name);
  // Opens the audio device and the stock theme's rendering: a few
  // milliseconds that a first frame has no need of. The back-end calls it
  // at the first wait after a window shows; a clip started before then calls
  // it first. With no audio
  // device at all, falls back to SDL's dummy driver and says so once on
  // standard error; the game then runs silently.
  void settle();
  // Holds every effect and the theme where they are, or lets them go on.
  void pause(bool paused);
  // Silences the output (true) or lets it be heard again. Every clip plays on
  // unheard, so nothing the game does or times changes.
  void mute(bool on);

  // Pauses the device once nothing has sounded for a while (an open device
  // with nothing to play still costs its mixing thread); the next start wakes
  // it. Called from the loop before it sleeps.
  void rest_if_quiet();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kv
