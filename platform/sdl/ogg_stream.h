// The rendered theme: an Ogg Vorbis file decoded as it plays, a mixing
// period at a time, so that only the decoder's own state stays in memory
// whatever the file's length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/voice.h"

struct stb_vorbis;

namespace kv {

class OggStream : public Voice {
 public:
  // Opens `path` (named `name` in messages). Throws EMCIDeviceError when it
  // is not an Ogg Vorbis stream the decoder takes.
  OggStream(const std::string& path, const std::string& name, int volume);
  ~OggStream() override;
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  void rewind() override;
  bool mix_into(std::int16_t* out, int frames) override;

 private:
  stb_vorbis* vorbis_ = nullptr;
  AudioStreamPtr convert_;
  int channels_ = 0;
  bool decoded_all_ = false;
  int volume_;
  std::vector<std::int16_t> piece_;  // decoded, then converted, samples
};

}  // namespace kv
