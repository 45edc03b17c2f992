#include "platform/sdl/synth_music.h"

#include <SDL2/SDL_mixer.h>
#include <fluidsynth.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "platform/errors.h"

namespace kv {

namespace {

// The music the mixer's hook feeds; only the main thread changes it.
std::atomic<const void*> g_hooked{nullptr};

}  // namespace

struct SynthMusic::Impl {
  std::vector<std::uint8_t> midi;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;  // touched by the audio thread only while hooked

  ~Impl() {
    if (player != nullptr) delete_fluid_player(player);
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
  }

  bool finished() const {
    return (player == nullptr || fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) &&
           fluid_synth_get_active_voice_count(synth) == 0;
  }

  // The mixer's music hook, on the audio thread with the mixer locked.
  static void fill(void* self, Uint8* stream, int len) {
    Impl& m = *static_cast<Impl*>(self);
    if (m.finished()) {
      std::memset(stream, 0, static_cast<std::size_t>(len));  // no reverb tail to run for
      return;
    }
    fluid_synth_write_s16(m.synth, len / 4, stream, 0, 2, stream, 1, 2);
  }
};

SynthMusic::SynthMusic(std::vector<std::uint8_t> midi, const std::string& soundfont,
                       const SynthSettings& s, const std::string& name) {
  impl_ = std::make_unique<Impl>();
  Impl* m = impl_.get();
  m->midi = std::move(midi);
  m->settings = new_fluid_settings();
  if (m->settings == nullptr) throw EMCIDeviceError(name + ": FluidSynth cannot start");
  fluid_settings_setnum(m->settings, "synth.sample-rate", s.sample_rate);
  fluid_settings_setnum(m->settings, "synth.gain", s.gain);
  fluid_settings_setint(m->settings, "synth.polyphony", s.polyphony);
  fluid_settings_setint(m->settings, "synth.dynamic-sample-loading",
                        s.dynamic_sample_loading ? 1 : 0);
  m->synth = new_fluid_synth(m->settings);
  if (m->synth == nullptr) throw EMCIDeviceError(name + ": FluidSynth cannot start");
  if (fluid_synth_sfload(m->synth, soundfont.c_str(), 1) == FLUID_FAILED)
    throw EMCIDeviceError(name + ": cannot load the soundfont " + soundfont);
  // FluidSynth's player reads the file only once it plays; try it now.
  fluid_player_t* probe = new_fluid_player(m->synth);
  const bool taken =
      probe != nullptr && fluid_player_add_mem(probe, m->midi.data(), m->midi.size()) == FLUID_OK;
  if (probe != nullptr) delete_fluid_player(probe);
  if (!taken) throw EMCIDeviceError(name + ": FluidSynth's player refuses it");
}

SynthMusic::~SynthMusic() {
  stop();
}

void SynthMusic::start() {
  unhook();  // Mix_HookMusic takes the mixer's lock: fill is not running after it
  Mix_HookMusic(nullptr, nullptr);
  Mix_HaltMusic();
  if (impl_->player != nullptr) delete_fluid_player(impl_->player);
  fluid_synth_system_reset(impl_->synth);
  impl_->player = new_fluid_player(impl_->synth);
  if (impl_->player != nullptr) {
    fluid_player_add_mem(impl_->player, impl_->midi.data(), impl_->midi.size());
    fluid_player_play(impl_->player);
  }
  g_hooked = impl_.get();
  Mix_HookMusic(&Impl::fill, impl_.get());
}

void SynthMusic::stop() {
  if (g_hooked == impl_.get()) unhook();
}

bool SynthMusic::any_sounding() {
  const void* m = g_hooked;
  return m != nullptr && !static_cast<const Impl*>(m)->finished();
}

void SynthMusic::unhook() {
  if (g_hooked == nullptr) return;
  Mix_HookMusic(nullptr, nullptr);
  g_hooked = nullptr;
}

}  // namespace kv
