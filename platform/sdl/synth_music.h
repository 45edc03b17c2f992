// A MIDI file played by FluidSynth driven by the game itself rather than
// through SDL_mixer, which makes its synthesizer with default settings and
// no way to change them. It feeds the mixer's music hook, so the effects are
// mixed on top of it as they are on top of any music.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

struct SynthSettings {
  double sample_rate = 22050;
  double gain = 0.2;
  int polyphony = 256;
  bool dynamic_sample_loading = false;  // load a preset's samples once it is chosen
};

class SynthMusic {
 public:
  // Loads `soundfont` and checks that FluidSynth's player takes `midi`.
  // Throws EMCIDeviceError naming `name` when either is refused.
  SynthMusic(std::vector<std::uint8_t> midi, const std::string& soundfont,
             const SynthSettings& settings, const std::string& name);
  ~SynthMusic();
  SynthMusic(const SynthMusic&) = delete;
  SynthMusic& operator=(const SynthMusic&) = delete;

  // Plays from the beginning, in place of whatever music was playing.
  void start();
  // Unhooks it if it is the music playing.
  void stop();
  // Notes still due or still ringing in the music the hook is feeding.
  static bool any_sounding();
  // Frees the mixer's music for other music (Mix_PlayMusic).
  static void unhook();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;  // handed to the mixer's hook as its user data
};

}  // namespace kv
