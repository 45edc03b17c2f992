#include "platform/web/web_sound.h"

#include "platform/web/web_page.h"

namespace kv {

WebSound::WebSound(const SoundFile& file, const std::string& name) {
  if (file.kind == SoundKind::Wave) id_ = page::load_sound(file.bytes, name);
}

void WebSound::start() {
  if (id_ >= 0) page::play_sound(id_);
}

}  // namespace kv
