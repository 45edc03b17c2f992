#include "platform/sdl/audio_mixer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/errors.h"

namespace kv {

namespace {

constexpr Uint16 kChunkFrames = 512;  // ~23 ms: short enough for a hit to feel immediate

// SDL's lock on the device for as long as it lives: the callback is not running.
class Locked {
 public:
  explicit Locked(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~Locked() { SDL_UnlockAudioDevice(device_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

SDL_AudioDeviceID open_device(void* mixer, SDL_AudioCallback fill) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = kMixChannels;
  want.samples = kChunkFrames;
  want.callback = fill;
  want.userdata = mixer;
  // No changes allowed: SDL converts to what the hardware takes, so the
  // voices always mix in one known format.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return device;
}

}  // namespace

AudioMixer::AudioMixer() {
  device_ = open_device(this, &AudioMixer::fill);
  if (device_ == 0) {
    // Typically a machine with no sound card or server: SDL settles on ALSA
    // and fails. The game is still playable, so carry on with the dummy device.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    device_ = open_device(this, &AudioMixer::fill);
    if (device_ == 0) throw EMCIDeviceError(std::string("cannot open audio: ") + SDL_GetError());
    std::fprintf(stderr, "korvalen: no audio output available; playing silently\n");
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::fill(void* self, Uint8* stream, int len) {
  AudioMixer& m = *static_cast<AudioMixer*>(self);
  std::memset(stream, 0, static_cast<std::size_t>(len));
  if (m.paused_) return;
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  const int frames = len / kMixFrameBytes;
  std::erase_if(m.playing_, [&](Voice* v) { return !v->mix_into(out, frames); });
  if (m.muted_) std::memset(stream, 0, static_cast<std::size_t>(len));
}

void AudioMixer::start(Voice* voice) {
  const Locked hold(device_);
  voice->rewind();
  if (std::find(playing_.begin(), playing_.end(), voice) == playing_.end())
    playing_.push_back(voice);
}

void AudioMixer::stop(Voice* voice) {
  const Locked hold(device_);
  std::erase(playing_, voice);
}

void AudioMixer::pause(bool paused) {
  const Locked hold(device_);
  paused_ = paused;
}

void AudioMixer::mute(bool muted) {
  const Locked hold(device_);
  muted_ = muted;
}

bool AudioMixer::any_sounding() {
  const Locked hold(device_);
  return !playing_.empty();
}

void AudioMixer::sleep(bool asleep) {
  SDL_PauseAudioDevice(device_, asleep ? 1 : 0);
}

}  // namespace kv
