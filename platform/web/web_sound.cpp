/*
 * Opens a clip on the page: WAV is decoded by the browser at the effects level and anything else
 * goes through the theme route. The MIDI theme's clip is shared, so it is only stopped at the end,
 * while the others are dropped, and an `id_` of -1 plays nothing.
 */
#include "platform/web/web_sound.h"

#include "platform/mix_levels.h"
#include "platform/web/web_page.h"
#include "platform/web/web_theme.h"

namespace kv {

WebSound::WebSound(const SoundFile& file, const std::string& name) {
  if (file.kind == SoundKind::Wave)
    id_ = page::load_sound(file.bytes, name, static_cast<double>(kEffectVolume) / kFullVolume);
  else
    id_ = open_web_theme(file, name);
  shared_ = file.kind == SoundKind::Midi;
}

WebSound::~WebSound() {
  if (id_ < 0) return;
  if (shared_)
    page::stop_sound(id_);
  else
    page::drop_sound(id_);
}

void WebSound::start() {
  if (id_ >= 0) page::play_sound(id_);
}

}  // namespace kv
