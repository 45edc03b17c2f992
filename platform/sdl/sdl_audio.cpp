#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
  AudioMixer* mixer = nullptr;
  bool asleep = false;

  // Called before a clip starts: wake the device, whose thread keeps its
  // pace while paused, so the next buffer already carries the clip.
  void sound_for(Clock::duration length) {
    if (asleep) {
      mixer->sleep(false);
      asleep = false;
    }
    at = std::max(at, Clock::now() + length);
  }
};

// One opened clip. Shared between its port and the SdlAudio that opened it, so
// that whichever goes first the voice leaves the mixer exactly once and while
// the device is still open.
struct Clip {
  std::unique_ptr<Voice> voice;  // none: a theme nothing can play
#ifdef _WIN32
  std::unique_ptr<NativeMidi> native;
#endif
  Clock::duration length{};
  AudioMixer* mixer = nullptr;
  Quiet* quiet = nullptr;

  void release() {
    if (mixer != nullptr && voice != nullptr) mixer->stop(voice.get());
    mixer = nullptr;
    quiet = nullptr;
#ifdef _WIN32
    native.reset();
#endif
  }
  ~Clip() {
    release();
  }
};

class ClipPort : public SoundPort {
 public:
  explicit ClipPort(std::shared_ptr<Clip> clip) : clip_(std::move(clip)) {}
  ~ClipPort() override { clip_->release(); }

  // A restart begins from the first sample; other clips are not touched.
  void start() override {
    if (clip_->quiet != nullptr) clip_->quiet->sound_for(clip_->length);
    if (clip_->mixer != nullptr && clip_->voice != nullptr) clip_->mixer->start(clip_->voice.get());
#ifdef _WIN32
    if (clip_->native) clip_->native->start();
#endif
  }

 private:
  std::shared_ptr<Clip> clip_;
};

}  // namespace

struct SdlAudio::Impl {
  AudioMixer mixer;
  std::vector<std::weak_ptr<Clip>> clips;
  Quiet quiet;
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {
  impl_->quiet.mixer = &impl_->mixer;
}

SdlAudio::~SdlAudio() {
  for (std::weak_ptr<Clip>& weak : impl_->clips) {
    if (std::shared_ptr<Clip> clip = weak.lock()) clip->release();
  }
}

void SdlAudio::rest_if_quiet() {
  Quiet& q = impl_->quiet;
  if (q.asleep) return;
  const Clock::time_point now = Clock::now();
  if (now < q.at) return;
  // A clip's length is only what its file says; the mixer has the last word.
  if (impl_->mixer.any_sounding()) {
    q.at = now + std::chrono::milliseconds(50);
    return;
  }
  impl_->mixer.sleep(true);
  q.asleep = true;
}

namespace {

// The theme from its rendering where the MIDI file is the one rendered,
// otherwise from the synthesizer where there is one; none: it stays silent.
void open_theme(Clip& clip, const SoundFile& file, const std::string& name) {
  clip.length = std::chrono::microseconds(file.length_us);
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

}  // namespace

std::unique_ptr<SoundPort> SdlAudio::open(const SoundFile& file, const std::string& name) {
  auto clip = std::make_shared<Clip>();
  if (file.kind == SoundKind::Wave) {
    auto wave = std::make_unique<WaveClip>(file, name, kEffectVolume);
    clip->length = wave->length();
    clip->voice = std::move(wave);
  } else {
    open_theme(*clip, file, name);
  }
  clip->mixer = &impl_->mixer;
  clip->quiet = &impl_->quiet;
  // Drop entries whose ports are gone, so reopening clips does not grow this.
  std::erase_if(impl_->clips, [](const std::weak_ptr<Clip>& w) { return w.expired(); });
  impl_->clips.push_back(clip);
  return std::make_unique<ClipPort>(std::move(clip));
}

void SdlAudio::pause(bool paused) {
  impl_->mixer.pause(paused);
#ifdef _WIN32
  NativeMidi::pause(paused);
#endif
}

void SdlAudio::mute(bool on) {
  impl_->mixer.mute(on);
#ifdef _WIN32
  NativeMidi::mute(on);
#endif
}

}  // namespace kv
