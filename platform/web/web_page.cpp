#include "platform/web/web_page.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(void, kv_show_window, (int w, int h, const char* caption), {
  const c = Module.canvas;
  if (c.width !== w) c.width = w;
  if (c.height !== h) c.height = h;
  document.title = UTF8ToString(caption);
  if (Module.onWindowShown) Module.onWindowShown(w, h);
});

EM_JS(void, kv_put_pixels, (const void* px, int pitch, int x, int y, int w, int h), {
  const ctx = Module.canvasContext || (Module.canvasContext = Module.canvas.getContext('2d'));
  const img = ctx.createImageData(w, h);
  const d = img.data;
  const src = HEAPU32;
  let o = 0;
  for (let r = 0; r < h; r++) {
    const i = (px >> 2) + (y + r) * pitch + x;
    for (let k = 0; k < w; k++, o += 4) {
      const p = src[i + k];
      d[o] = (p >> 16) & 255;
      d[o + 1] = (p >> 8) & 255;
      d[o + 2] = p & 255;
      d[o + 3] = 255;
    }
  }
  ctx.putImageData(img, x, y);
});

EM_JS(void, kv_show_error, (const char* text), {
  Module.showError(UTF8ToString(text));
});

// Each clip sounds through a gain of its own (the mixer's level for its kind)
// into one node, `out`, that leads to the speakers.
EM_JS(int, kv_load_sound, (const void* bytes, int size, const char* name, double gain), {
  if (!Module.audio) {
    const ctx = new AudioContext();
    const audio = { ctx, clips: [], out: ctx.createGain(), wanted: false };
    audio.out.connect(ctx.destination);
    audio.out.gain.value = Module.muted ? 0 : 1;
    // Only some events let a page start sound (a touch's end, not its start;
    // not a pointerdown from a finger, which is all the on-screen arrows see):
    // while sound is wanted and still held back, every such event asks again.
    const unlock = () => {
      if (audio.wanted && ctx.state !== 'running' && ctx.state !== 'closed') ctx.resume();
    };
    for (const type of ['touchend', 'pointerup', 'click', 'keydown'])
      addEventListener(type, unlock, true);
    // Before any gesture (a demo) the browser may keep sound shut, and says so
    // on the console at every start: a start then waits, as one before
    // decoding does, until sound is let out.
    const shut = () => ctx.state === 'suspended' && navigator.userActivation &&
                       !navigator.userActivation.hasBeenActive;
    ctx.addEventListener('statechange', () => {
      if (ctx.state !== 'running') return;
      audio.clips.forEach((c, id) => {
        if (c && c.buffer && c.askedAt !== null) audio.play(id, true);
      });
    });
    // `late`: the start asked for earlier, which still counts from then.
    audio.play = (id, late) => {
      const clip = audio.clips[id];
      if (clip.source) clip.source.stop();
      clip.source = null;
      // A start asked for before decoding ends happens once it has, as far
      // into the clip as the time gone by since: the theme keeps to the clock.
      if (!clip.buffer || shut()) {
        if (!late) clip.askedAt = performance.now();
        return;
      }
      const offset = clip.askedAt === null ? 0 : (performance.now() - clip.askedAt) / 1000;
      clip.askedAt = null;
      if (offset >= clip.buffer.duration) return;
      const s = audio.ctx.createBufferSource();
      s.buffer = clip.buffer;
      s.connect(clip.level);
      s.start(0, offset);
      clip.source = s;
    };
    Module.audio = audio;
  }
  const audio = Module.audio;
  const id = audio.clips.length;
  const clip = { name: UTF8ToString(name), buffer: null, askedAt: null, source: null,
                 level: audio.ctx.createGain() };
  clip.level.gain.value = gain;
  clip.level.connect(audio.out);
  audio.clips.push(clip);
  const copy = HEAPU8.slice(bytes, bytes + size).buffer;
  audio.ctx.decodeAudioData(copy).then(b => {
    clip.buffer = b;
    if (clip.askedAt !== null) audio.play(id, true);
  }, e => console.warn(clip.name + ': the browser cannot decode it: ' + e));
  return id;
});

EM_JS(void, kv_play_sound, (int id), {
  Module.audio.play(id);
});

EM_JS(void, kv_stop_sound, (int id, int drop), {
  const audio = Module.audio;
  const clip = audio.clips[id];
  if (clip.source) clip.source.stop();
  clip.source = null;
  clip.askedAt = null;
  if (!drop) return;
  clip.level.disconnect();
  audio.clips[id] = null;
});

EM_JS(void, kv_warn, (const char* text), {
  console.warn(UTF8ToString(text));
});

EM_JS(char*, kv_query, (const char* name), {
  const v = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
  const n = lengthBytesUTF8(v) + 1;
  const out = _malloc(n);
  stringToUTF8(v, out, n);
  return out;
});

EM_JS(int, kv_touch_screen, (), {
  return document.documentElement.classList.contains('touch') ? 1 : 0;
});

EM_JS(void, kv_game_started, (), {
  if (Module.onGameStarted) Module.onGameStarted();
});

EM_JS(void, kv_show_results, (const char* json), {
  if (Module.onResults) Module.onResults(JSON.parse(UTF8ToString(json)));
});

EM_JS(void, kv_toggle_mute, (), {
  if (Module.toggleMute) Module.toggleMute();
});

EM_JS(void, kv_resume_audio, (), {
  if (!Module.audio) return;
  Module.audio.wanted = true;
  Module.audio.ctx.resume();
});
EM_JS(void, kv_suspend_audio, (), {
  if (!Module.audio) return;
  Module.audio.wanted = false;
  Module.audio.ctx.suspend();
});
// clang-format on

namespace kv::page {

void show_window(int width, int height, const std::string& caption) {
  kv_show_window(width, height, caption.c_str());
}

void put_pixels(const std::uint32_t* pixels, int pitch, int x, int y, int w, int h) {
  kv_put_pixels(pixels, pitch, x, y, w, h);
}

void show_error(const std::string& text) {
  kv_show_error(text.c_str());
}

int load_sound(std::span<const std::uint8_t> bytes, const std::string& name, double gain) {
  return kv_load_sound(bytes.data(), static_cast<int>(bytes.size()), name.c_str(), gain);
}

void play_sound(int id) {
  kv_play_sound(id);
}

void stop_sound(int id) {
  kv_stop_sound(id, 0);
}

void drop_sound(int id) {
  kv_stop_sound(id, 1);
}

void warn(const std::string& text) {
  kv_warn(text.c_str());
}

std::string query(const std::string& name) {
  char* v = kv_query(name.c_str());
  std::string out(v);
  std::free(v);
  return out;
}

bool touch_screen() {
  return kv_touch_screen() != 0;
}

void game_started() {
  kv_game_started();
}

void show_results(const std::string& json) {
  kv_show_results(json.c_str());
}

void toggle_mute() {
  kv_toggle_mute();
}

void resume_audio() {
  kv_resume_audio();
}

void suspend_audio() {
  kv_suspend_audio();
}

}  // namespace kv::page
