// An effect: a WAVE file decoded by SDL and converted to the mix format
// once, when it is opened, so that starting it costs nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/voice.h"
#include "platform/sound_file.h"

namespace kv {

class WaveClip : public Voice {
 public:
  // `file` is already checked by load_sound_file. Throws EMCIDeviceError
  // naming `name` when SDL cannot decode it, or when it would take more than
  // the decoding budget once converted to the mix format (a file of few
  // samples at a very low rate is small until it is resampled).
  WaveClip(const SoundFile& file, const std::string& name, int volume);

  void rewind() override { at_ = 0; }
  bool mix_into(std::int16_t* out, int frames) override;
  std::chrono::microseconds length() const;

 private:
  std::vector<std::int16_t> samples_;  // in the mix format
  std::size_t at_ = 0;                 // in samples
  int volume_;
};

}  // namespace kv
