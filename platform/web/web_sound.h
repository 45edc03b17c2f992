// A clip played through the page's audio context. The browser decodes WAV
// itself; a MIDI theme plays from its rendering beside it, when there is one.
#pragma once

#include <string>

#include "platform/sound_file.h"
#include "platform/sound_port.h"

namespace kv {

class WebSound : public SoundPort {
 public:
  WebSound(const SoundFile& file, const std::string& name);
  void start() override;

 private:
  int id_ = -1;
};

}  // namespace kv
