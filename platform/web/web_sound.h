// A clip played through the page's audio context. The browser decodes WAV
// itself; the MIDI theme plays from its rendering (web_theme.h). Both at the
// desktop mixer's levels (mix_levels.h).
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
