// A MIDI file played by FluidSynth, driven by the game with settings of its
// own and mixed under the effects like the rendered theme.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/fluid_library.h"
#include "platform/sdl/voice.h"

namespace kv {

struct SynthSettings {
  double sample_rate = kMixRate;
  double gain = 0.2;
  int polyphony = 256;
  bool dynamic_sample_loading = false;  // load a preset's samples once it is chosen
};

class SynthMusic : public Voice {
 public:
  // Loads `soundfont` and checks that FluidSynth's player takes `midi`.
  // Throws EMCIDeviceError naming `name` when either is refused.
  SynthMusic(const FluidLibrary& fluid, std::vector<std::uint8_t> midi,
             const std::string& soundfont, const SynthSettings& settings, const std::string& name);
  ~SynthMusic() override;
  SynthMusic(const SynthMusic&) = delete;
  SynthMusic& operator=(const SynthMusic&) = delete;

  void rewind() override;
  // Until its last note has rung out.
  bool mix_into(std::int16_t* out, int frames) override;

 private:
  const FluidLibrary& fl_;
  std::vector<std::uint8_t> midi_;
  FluidSettings* settings_ = nullptr;
  FluidSynth* synth_ = nullptr;
  FluidPlayer* player_ = nullptr;
  std::vector<std::int16_t> piece_;
};

}  // namespace kv
