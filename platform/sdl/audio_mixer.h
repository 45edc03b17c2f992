// The audio device and the voices sounding on it: the media players'
// semantics over one SDL device. A started voice plays from its beginning
// to its end and then leaves the list; pausing holds every voice where it is.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "platform/sdl/voice.h"

namespace kv {

class AudioMixer {
 public:
  // Opens the device in the mix format; SDL converts to whatever the
  // hardware takes. Throws EMCIDeviceError when there is no device at all.
  AudioMixer();
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // From its beginning, whether or not it is sounding.
  void start(Voice* voice);
  // Out of the list; the voice may be destroyed once this returns.
  void stop(Voice* voice);
  void pause(bool paused);
  // Every voice plays on unheard, so nothing the game does or times changes.
  void mute(bool muted);
  // Voices started and not yet at their end, paused ones included.
  bool any_sounding();

  // The device's own pause: its thread keeps its pace but mixes nothing.
  void sleep(bool asleep);

 private:
  static void fill(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  std::vector<Voice*> playing_;  // changed only with the device locked
  bool paused_ = false;
  bool muted_ = false;
};

}  // namespace kv
