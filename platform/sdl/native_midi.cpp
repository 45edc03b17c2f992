#include "platform/sdl/native_midi.h"

// Built for Windows only.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/errors.h"
#include "platform/mix_levels.h"

namespace kv {

namespace {

bool g_open = false;
bool g_muted = false;  // M, kept for a theme opened later

}  // namespace

struct NativeMidi::Impl {
  std::vector<std::uint8_t> midi;  // SDL_mixer may read it while it plays
  Mix_Music* music = nullptr;
};

NativeMidi::NativeMidi(std::vector<std::uint8_t> midi, const std::string& name)
    : impl_(std::make_unique<Impl>()) {
  impl_->midi = std::move(midi);
  if (!g_open) {
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 512) != 0)
      throw EMCIDeviceError(name + ": " + Mix_GetError());
    g_open = true;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(impl_->midi.data(), static_cast<int>(impl_->midi.size()));
  impl_->music = rw == nullptr ? nullptr : Mix_LoadMUS_RW(rw, 1);
  if (impl_->music == nullptr) throw EMCIDeviceError(name + ": " + Mix_GetError());
}

NativeMidi::~NativeMidi() {
  Mix_FreeMusic(impl_->music);  // halts it first if it is playing
}

void NativeMidi::start() {
  // SDL_mixer 2.6 counts `loops` as the number of plays: 1 plays it once.
  Mix_VolumeMusic(g_muted ? 0 : kMusicVolume);
  Mix_PlayMusic(impl_->music, 1);
}

void NativeMidi::mute(bool muted) {
  g_muted = muted;
  if (g_open) Mix_VolumeMusic(muted ? 0 : kMusicVolume);
}

void NativeMidi::pause(bool paused) {
  if (!g_open) return;
  if (paused)
    Mix_PauseMusic();
  else
    Mix_ResumeMusic();
}

}  // namespace kv
