// Windows only: a player's own MIDI theme through Windows' own synthesizer,
// by SDL_mixer's native MIDI, the one thing the game still uses SDL_mixer for.
// It plays outside the game's mixer; SDL_mixer is opened only when such a
// theme is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class NativeMidi {
 public:
  // Throws EMCIDeviceError naming `name` when SDL_mixer refuses the file.
  NativeMidi(std::vector<std::uint8_t> midi, const std::string& name);
  ~NativeMidi();
  NativeMidi(const NativeMidi&) = delete;
  NativeMidi& operator=(const NativeMidi&) = delete;

  // From the beginning, once.
  void start();
  static void pause(bool paused);
  static void mute(bool muted);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kv
