#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/mix_levels.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/ogg_stream.h"
#include "platform/sdl/wave_clip.h"
#include "platform/theme_route.h"
#ifdef _WIN32
#include "platform/sdl/midi_output.h"
#include "platform/sdl/native_midi.h"
#else
#include "platform/sdl/soundfont.h"
#include "platform/sdl/synth_music.h"
#endif

namespace kv {

namespace {

using Clock = std::chrono::steady_clock;

// Where a MIDI file without a rendering goes, for the debug line.
#ifdef _WIN32
constexpr const char* kSynthesizer = "through Windows' own MIDI synthesizer";
#else
constexpr const char* kSynthesizer = "through FluidSynth";

// Measured on the theme with FluidSynth's program: loading a preset's
// samples only once it is chosen takes the peak RSS from 29.8 to 24.5 MB,
// and 64 voices render it bit for bit as the default 256 do (32 steal notes).
SynthSettings synth_settings() {
  SynthSettings s;
  s.gain = kMusicVolume * 1.2 / 128;
  s.polyphony = 64;
  s.dynamic_sample_loading = true;
  return s;
}

// The soundfont is looked for only when a theme needs the synthesizer (a
// player's own Tema.mid, or a missing rendering), and only once.
const std::string& theme_soundfont() {
  static const std::string found = [] {
    const SoundFontSearch search = find_soundfont(std::getenv("SDL_SOUNDFONTS"));
    if (search.found.empty()) {
      std::fprintf(stderr, "%s\n", no_soundfont_message(search).c_str());
    } else if (std::getenv("KORVALEN_DEBUG") != nullptr) {
      std::fprintf(stderr, "korvalen: debug: theme soundfont %s\n", search.found.c_str());
    }
    return search.found;
  }();
  return found;
}
#endif

// When the device may next go to sleep: nothing is due to sound after this.
struct Quiet {
  Clock::time_point at{};
  bool asleep = false;

  // Called before a clip starts: wake the device, whose thread keeps its
  // pace while paused, so the next buffer already carries the clip.
  void sound_for(AudioMixer& mixer, Clock::duration length) {
    if (asleep) {
      mixer.sleep(false);
      asleep = false;
    }
    at = std::max(at, Clock::now() + length);
  }
};

struct Output;

// One opened clip. Shared between its port and the SdlAudio that opened it, so
// that whichever goes first the voice leaves the mixer exactly once and while
// the device is still open.
struct Clip {
  std::unique_ptr<Voice> voice;  // none: a theme nothing can play
#ifdef _WIN32
  std::unique_ptr<NativeMidi> native;
#endif
  Clock::duration length{};
  Output* out = nullptr;
  // A theme is opened with the device, after the first frame: its file and
  // name until then.
  std::optional<SoundFile> unopened;
  std::string name;

  void release();
  ~Clip() {
    release();
  }
};

// The device and everything that waits for it. Opening a device, choosing
// the theme's way and reading the rendering's headers take a few
// milliseconds that a first frame has no need of, so they wait for settle():
// the first wait after a window shows, or the first clip started.
struct Output {
  std::unique_ptr<AudioMixer> mixer;  // from settle() on; none if there is no device at all
  bool settled = false;
  std::vector<std::weak_ptr<Clip>> clips;
  std::size_t unopened = 0;
  Quiet quiet;
  bool paused = false;
  bool muted = false;

  void settle();
};

// The theme from its rendering where the MIDI file is the one rendered,
// otherwise from the synthesizer where there is one; none: it stays silent.
void open_theme(Clip& clip, const SoundFile& file, const std::string& name) {
  ThemeChoice theme = choose_theme_route(name, file.bytes, kStockTheme);
  const std::string rendered = rendered_path_for(name);
  if (theme.route == ThemeRoute::Rendered) {
    theme.rendered = {};  // only needed to recognise it: the stream reads the file as it plays
    // Its release tail may outlast the MIDI file's last event: the mixer
    // keeps the device awake until the stream ends.
    try {
      clip.voice = std::make_unique<OggStream>(rendered, rendered, kRenderedMusicVolume);
    } catch (const EMCIDeviceError& e) {
      theme.note = e.what();
    }
  }
  // Which way the theme goes is no concern of a player's: said only on request.
  if (std::getenv("KORVALEN_DEBUG") != nullptr) {
    if (!theme.note.empty())
      std::fprintf(stderr, "korvalen: debug: %s; the theme plays %s\n", theme.note.c_str(),
                   kSynthesizer);
    else
      std::fprintf(stderr, "korvalen: debug: %s plays %s\n", name.c_str(),
                   clip.voice != nullptr ? ("from " + rendered).c_str() : kSynthesizer);
  }
  if (clip.voice != nullptr) return;
#ifdef _WIN32
  // Windows plays MIDI through its own synthesizer, but may have none at all.
  if (midi_output_present()) clip.native = std::make_unique<NativeMidi>(file.bytes, name);
#else
  // Without a soundfont or FluidSynth the game goes on without its theme.
  if (theme_soundfont().empty()) return;
  if (const FluidLibrary* fluid = fluid_library())
    clip.voice =
        std::make_unique<SynthMusic>(*fluid, file.bytes, theme_soundfont(), synth_settings(), name);
#endif
}

// The game is under way by now, so what fails here is said and the game
// plays on without it.
void Output::settle() {
  if (!settled) {
    settled = true;
    try {
      mixer = std::make_unique<AudioMixer>();
      mixer->pause(paused);
      mixer->mute(muted);
    } catch (const EMCIDeviceError& e) {
      std::fprintf(stderr, "korvalen: %s; playing silently\n", e.what());
    }
  }
  if (unopened == 0) return;
  unopened = 0;
  for (std::weak_ptr<Clip>& weak : clips) {
    const std::shared_ptr<Clip> clip = weak.lock();
    if (!clip || !clip->unopened) continue;
    try {
      open_theme(*clip, *clip->unopened, clip->name);
    } catch (const EMCIDeviceError& e) {
      std::fprintf(stderr, "korvalen: %s; the theme stays silent\n", e.what());
    }
    clip->unopened.reset();
  }
}

void Clip::release() {
  if (out != nullptr && out->mixer && voice != nullptr) out->mixer->stop(voice.get());
  out = nullptr;
#ifdef _WIN32
  native.reset();
#endif
}

class ClipPort : public SoundPort {
 public:
  explicit ClipPort(std::shared_ptr<Clip> clip) : clip_(std::move(clip)) {}
  ~ClipPort() override { clip_->release(); }

  // A restart begins from the first sample; other clips are not touched.
  void start() override {
    Output* out = clip_->out;
    if (out == nullptr) return;
    out->settle();
    if (out->mixer) {
      out->quiet.sound_for(*out->mixer, clip_->length);
      if (clip_->voice != nullptr) out->mixer->start(clip_->voice.get());
    }
#ifdef _WIN32
    if (clip_->native) clip_->native->start();
#endif
  }

 private:
  std::shared_ptr<Clip> clip_;
};

}  // namespace

struct SdlAudio::Impl {
  Output out;
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() {
  for (std::weak_ptr<Clip>& weak : impl_->out.clips) {
    if (std::shared_ptr<Clip> clip = weak.lock()) clip->release();
  }
}

void SdlAudio::settle() {
  impl_->out.settle();
}

void SdlAudio::rest_if_quiet() {
  Output& out = impl_->out;
  Quiet& q = out.quiet;
  if (q.asleep || !out.mixer) return;
  const Clock::time_point now = Clock::now();
  if (now < q.at) return;
  // A clip's length is only what its file says; the mixer has the last word.
  if (out.mixer->any_sounding()) {
    q.at = now + std::chrono::milliseconds(50);
    return;
  }
  out.mixer->sleep(true);
  q.asleep = true;
}

std::unique_ptr<SoundPort> SdlAudio::open(const SoundFile& file, const std::string& name) {
  Output& out = impl_->out;
  auto clip = std::make_shared<Clip>();
  if (file.kind == SoundKind::Wave) {
    // Decoded now, so that a damaged effect stops the game before it starts.
    auto wave = std::make_unique<WaveClip>(file, name, kEffectVolume);
    clip->length = wave->length();
    clip->voice = std::move(wave);
  } else {
    // Its length is the MIDI file's, whichever way it plays.
    clip->length = std::chrono::microseconds(file.length_us);
    if (has_rendering(file.bytes, kStockTheme)) {
      clip->unopened = file;
      clip->name = name;
      ++out.unopened;
    } else {
      // A player's own theme goes to the synthesizer now, so that one it
      // refuses stops the game before it starts.
      open_theme(*clip, file, name);
    }
  }
  clip->out = &out;
  // Drop entries whose ports are gone, so reopening clips does not grow this.
  std::erase_if(out.clips, [](const std::weak_ptr<Clip>& w) { return w.expired(); });
  out.clips.push_back(clip);
  return std::make_unique<ClipPort>(std::move(clip));
}

void SdlAudio::pause(bool paused) {
  impl_->out.paused = paused;
  if (impl_->out.mixer) impl_->out.mixer->pause(paused);
#ifdef _WIN32
  NativeMidi::pause(paused);
#endif
}

void SdlAudio::mute(bool on) {
  impl_->out.muted = on;
  if (impl_->out.mixer) impl_->out.mixer->mute(on);
#ifdef _WIN32
  NativeMidi::mute(on);
#endif
}

}  // namespace kv
