// One sound the game's mixer plays: an effect, the rendered theme or the
// synthesizer. Everything is mixed in one format, the device's.
#pragma once

#include <cstdint>

namespace kv {

// Signed 16-bit stereo at 22050 Hz. The effects are recorded at 22050 Hz,
// and the theme rendered by FluidSynth with TimGM6mb holds under -38 dB of
// its energy above 11 kHz: mixing at 22050 sounds the same as at 44100 and
// costs the synthesizer about a quarter less.
inline constexpr int kMixRate = 22050;
inline constexpr int kMixChannels = 2;
inline constexpr int kMixFrameBytes = kMixChannels * 2;

class Voice {
 public:
  virtual ~Voice() = default;
  // Back to the beginning. Called while the mixer is locked.
  virtual void rewind() = 0;
  // Adds its next `frames` frames into `out`, at its own level; false once
  // it has nothing more to add. Called on the audio thread.
  virtual bool mix_into(std::int16_t* out, int frames) = 0;
};

}  // namespace kv
