/*
 * Plays a MIDI file through FluidSynth's functions reached via FluidLibrary. The constructor
 * builds settings and a synth, loads the soundfont and tries the MIDI data on a throwaway player,
 * freeing what it made before throwing on any refusal. No player exists until rewind(), which
 * resets the synth and starts a fresh one. mix_into() renders in pieces of at most 1024 frames and
 * adds them into the output, returning false once the player has stopped and no voice still
 * sounds.
 */
#include "platform/sdl/synth_music.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/errors.h"

namespace kv {

namespace {

constexpr int kPieceFrames = 1024;

}  // namespace

SynthMusic::SynthMusic(const FluidLibrary& fluid, std::vector<std::uint8_t> midi,
                       const std::string& soundfont, const SynthSettings& s,
                       const std::string& name)
    : fl_(fluid), midi_(std::move(midi)), piece_(kPieceFrames * kMixChannels) {
  settings_ = fl_.new_fluid_settings();
  if (settings_ == nullptr) throw EMCIDeviceError(name + ": FluidSynth cannot start");
  fl_.fluid_settings_setnum(settings_, "synth.sample-rate", s.sample_rate);
  fl_.fluid_settings_setnum(settings_, "synth.gain", s.gain);
  fl_.fluid_settings_setint(settings_, "synth.polyphony", s.polyphony);
  fl_.fluid_settings_setint(settings_, "synth.dynamic-sample-loading",
                            s.dynamic_sample_loading ? 1 : 0);
  synth_ = fl_.new_fluid_synth(settings_);
  if (synth_ == nullptr) {
    fl_.delete_fluid_settings(settings_);
    throw EMCIDeviceError(name + ": FluidSynth cannot start");
  }
  // FluidSynth's player reads the file only once it plays; try it now.
  std::string refused;
  // The final 1 asks FluidSynth to reset the presets after loading.
  if (fl_.fluid_synth_sfload(synth_, soundfont.c_str(), 1) < 0) {
    refused = "cannot load the soundfont " + soundfont;
  } else {
    FluidPlayer* probe = fl_.new_fluid_player(synth_);
    if (probe == nullptr || fl_.fluid_player_add_mem(probe, midi_.data(), midi_.size()) != kFluidOk)
      refused = "FluidSynth's player refuses it";
    if (probe != nullptr) fl_.delete_fluid_player(probe);
  }
  if (!refused.empty()) {
    // The synth is freed before the settings it was created from.
    fl_.delete_fluid_synth(synth_);
    fl_.delete_fluid_settings(settings_);
    throw EMCIDeviceError(name + ": " + refused);
  }
}

SynthMusic::~SynthMusic() {
  if (player_ != nullptr) fl_.delete_fluid_player(player_);
  fl_.delete_fluid_synth(synth_);
  fl_.delete_fluid_settings(settings_);
}

void SynthMusic::rewind() {
  if (player_ != nullptr) fl_.delete_fluid_player(player_);
  // The reset silences voices still ringing, so a restart carries nothing over from the previous
  // play.
  fl_.fluid_synth_system_reset(synth_);
  player_ = fl_.new_fluid_player(synth_);
  if (player_ != nullptr) {
    fl_.fluid_player_add_mem(player_, midi_.data(), midi_.size());
    fl_.fluid_player_play(player_);
  }
}

bool SynthMusic::mix_into(std::int16_t* out, int frames) {
  // Once the tune is over and the last note has died away, not even the
  // reverb's silent tail is run.
  const bool playing =
      player_ != nullptr && fl_.fluid_player_get_status(player_) == kFluidPlayerPlaying;
  if (!playing && fl_.fluid_synth_get_active_voice_count(synth_) == 0) return false;
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, kPieceFrames);
    // Left samples go to offset 0 and right samples to offset 1, each with stride 2 in the same
    // buffer, giving interleaved LRLR frames.
    fl_.fluid_synth_write_s16(synth_, n, piece_.data(), 0, 2, piece_.data(), 1, 2);
    // Mixing adds to what is already in `out` instead of overwriting it, so the effects stay. The
    // offset done·2 counts samples, and n·4 is the byte length.
    SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out + done * kMixChannels),
                       reinterpret_cast<const Uint8*>(piece_.data()), AUDIO_S16SYS,
                       static_cast<Uint32>(n * kMixFrameBytes), SDL_MIX_MAXVOLUME);
    done += n;
  }
  return true;
}

}  // namespace kv
