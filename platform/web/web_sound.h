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
  // Stops the clip, as closing a player does on the desktop.
  ~WebSound() override;
  WebSound(const WebSound&) = delete;
  WebSound& operator=(const WebSound&) = delete;
  void start() override;

 private:
  int id_ = -1;
  bool shared_ = false;  // the theme, decoded once for the page's lifetime
};

}  // namespace kv
