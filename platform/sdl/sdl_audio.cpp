#include "platform/sdl/sdl_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/mix_levels.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/theme_route.h"
#if KORVALEN_SYNTH_MUSIC
#include "platform/sdl/synth_music.h"
#endif
#include "platform/sdl/soundfont.h"
#ifdef _WIN32
#include "platform/sdl/midi_output.h"
#endif

namespace kv {

namespace {

// The effects are recorded at 22050 Hz, and the theme rendered by FluidSynth
// with TimGM6mb holds under -38 dB of its energy above 11 kHz: mixing at 22050
// sounds the same and costs the synthesizer about a quarter less CPU.
constexpr int kFrequency = 22050;
constexpr int kChunkFrames = 512;  // ~23 ms: short enough for a hit to feel immediate
constexpr int kInitialChannels = 8;

// Where a MIDI file without a rendering goes, for the debug line.
#ifdef _WIN32
constexpr const char* kSynthesizer = "through Windows' own MIDI synthesizer";
#else
constexpr const char* kSynthesizer = "through FluidSynth";
#endif

#if KORVALEN_SYNTH_MUSIC
// Any other MIDI file goes to a FluidSynth of our own, at SDL_mixer's gain.
// Measured on the theme with FluidSynth's program: loading a preset's
// samples only once it is chosen takes the peak RSS from 29.8 to 24.5 MB,
// and 64 voices render it bit for bit as the default 256 do (32 steal notes).
SynthSettings synth_settings(int frequency) {
  SynthSettings s;
  s.sample_rate = frequency;
  s.gain = kMusicVolume * 1.2 / 128;
  s.polyphony = 64;
  s.dynamic_sample_loading = true;
  return s;
}
#endif

using Clock = std::chrono::steady_clock;

// When the device may next go to sleep: nothing is due to sound after this.
struct Quiet {
  Clock::time_point at{};
  SDL_AudioDeviceID device = 0;  // 0: never put to sleep
  bool asleep = false;

  // Called before a clip starts: wake the device, whose thread keeps its
  // pace while paused, so the next buffer already carries the clip.
  void sound_for(Clock::duration length) {
    if (asleep) {
      SDL_PauseAudioDevice(device, 0);
      asleep = false;
    }
    at = std::max(at, Clock::now() + length);
  }
};

// One opened clip. Shared between its port and the SdlAudio that opened it, so
// that whichever goes first the mixer objects are freed exactly once and while
// the device is still open.
struct Clip {
  ChunkPtr chunk;
  MusicPtr music;
  int channel = -1;
  int music_volume = kMusicVolume;
  Clock::duration length{};
  std::vector<std::uint8_t> bytes;  // SDL may read the music's bytes while it plays
  std::vector<int>* free_channels = nullptr;
  Quiet* quiet = nullptr;
#if KORVALEN_SYNTH_MUSIC
  std::unique_ptr<SynthMusic> synth;
#endif

  void release() {
    if (chunk != nullptr) {
      Mix_HaltChannel(channel);
      chunk.reset();
      if (free_channels != nullptr) free_channels->push_back(channel);
    }
    if (music != nullptr) {
      music.reset();  // halts it first if it is the one playing
    }
    free_channels = nullptr;
    quiet = nullptr;
#if KORVALEN_SYNTH_MUSIC
    synth.reset();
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

  void start() override {
    if (clip_->quiet != nullptr) clip_->quiet->sound_for(clip_->length);
    if (clip_->chunk != nullptr) {
      // Playing on the clip's own channel cuts off its previous run, so a
      // restart begins from the first sample; other clips are not touched.
      Mix_PlayChannel(clip_->channel, clip_->chunk.get(), 0);
    } else if (clip_->music != nullptr) {
#if KORVALEN_SYNTH_MUSIC
      SynthMusic::unhook();
#endif
      // SDL_mixer 2.6 counts `loops` as the number of plays (0 is taken as 1),
      // and FluidSynth's player is told the same count: 1 plays it once.
      Mix_VolumeMusic(clip_->music_volume);
      Mix_PlayMusic(clip_->music.get(), 1);
    }
#if KORVALEN_SYNTH_MUSIC
    else if (clip_->synth) {
      clip_->synth->start();
    }
#endif
  }

 private:
  std::shared_ptr<Clip> clip_;
};

bool open_device() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// SDL_mixer 2.6 does not say which device it opened. It is the only one open,
// and the only one playing.
SDL_AudioDeviceID mixer_device() {
  for (SDL_AudioDeviceID id = 1; id <= 32; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
  SDL_ClearError();
  return 0;
}

#ifndef _WIN32
// The soundfont is looked for only when a theme needs the synthesizer (a
// player's own Tema.mid, or a missing rendering), and only once. Without a
// usable one SDL_mixer would fall back to Timidity and fail on its
// configuration, so the theme is left silent instead.
const std::string& theme_soundfont() {
  static const std::string found = [] {
    const SoundFontSearch search = find_soundfont(std::getenv("SDL_SOUNDFONTS"));
    if (search.found.empty()) {
      std::fprintf(stderr, "%s\n", no_soundfont_message(search).c_str());
    } else {
      Mix_SetSoundFonts(search.found.c_str());
      if (std::getenv("KORVALEN_DEBUG") != nullptr)
        std::fprintf(stderr, "korvalen: debug: theme soundfont %s\n", search.found.c_str());
    }
    return search.found;
  }();
  return found;
}
#endif

}  // namespace

struct SdlAudio::Impl {
  std::vector<std::weak_ptr<Clip>> clips;
  std::vector<int> free_channels;
  int channels = 0;
  Quiet quiet;
  Clock::duration frame{};  // of one sample frame as the device plays it
  int frequency = kFrequency;
  bool stereo16 = true;  // what the synthesizer of our own writes

  int take_channel() {
    if (!free_channels.empty()) {
      int ch = free_channels.back();
      free_channels.pop_back();
      return ch;
    }
    int ch = channels;
    if (ch >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(std::max(2 * ch, kInitialChannels));
    channels = ch + 1;
    return ch;
  }
};

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {
  Mix_Init(MIX_INIT_MID);
  if (!open_device()) {
    // Typically a machine with no sound card or server: SDL settles on ALSA
    // and fails. The game is still playable, so carry on with the dummy device.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!open_device()) {
      throw EMCIDeviceError(std::string("cannot open audio: ") + Mix_GetError());
    }
    std::fprintf(stderr, "korvalen: no audio output available; playing silently\n");
  }
  Mix_AllocateChannels(kInitialChannels);
  Mix_VolumeMusic(kMusicVolume);
  int frequency = kFrequency, channels = 2;
  Uint16 format = AUDIO_S16SYS;
  Mix_QuerySpec(&frequency, &format, &channels);
  impl_->frequency = frequency;
  impl_->stereo16 = format == AUDIO_S16SYS && channels == 2;
  impl_->frame = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                 (frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8));
  impl_->quiet.device = mixer_device();
}

void SdlAudio::rest_if_quiet() {
  Quiet& q = impl_->quiet;
  if (q.asleep || q.device == 0) return;
  const Clock::time_point now = Clock::now();
  if (now < q.at) return;
  // A clip's length is only what its file says; the mixer has the last word.
  bool synth = false;
#if KORVALEN_SYNTH_MUSIC
  synth = SynthMusic::any_sounding();
#endif
  if (synth || Mix_Playing(-1) > 0 || Mix_PlayingMusic() != 0) {
    q.at = now + std::chrono::milliseconds(50);
    return;
  }
  SDL_PauseAudioDevice(q.device, 1);
  q.asleep = true;
}

SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (std::weak_ptr<Clip>& weak : impl_->clips) {
    if (std::shared_ptr<Clip> clip = weak.lock()) clip->release();
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// Mix_LoadMUS_RW on bytes the clip keeps; null with the mixer's error set.
Mix_Music* load_music(const std::vector<std::uint8_t>& bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw == nullptr ? nullptr : Mix_LoadMUS_RW(rw, 1);
}

}  // namespace

std::unique_ptr<SoundPort> SdlAudio::open(const SoundFile& file, const std::string& name) {
  auto clip = std::make_shared<Clip>();
  if (file.kind == SoundKind::Wave) {
    RWopsPtr rw(SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())));
    if (!rw) throw EMCIDeviceError(name + ": " + SDL_GetError());
    clip->chunk.reset(Mix_LoadWAV_RW(rw.release(), 1));  // closes the source; holds its own copy
    if (clip->chunk == nullptr) throw EMCIDeviceError(name + ": " + Mix_GetError());
    clip->channel = impl_->take_channel();
    clip->free_channels = &impl_->free_channels;
    clip->length = impl_->frame * clip->chunk->alen;
    Mix_Volume(clip->channel, kEffectVolume);
  } else {
    clip->length = std::chrono::microseconds(file.length_us);
    ThemeChoice theme = choose_theme_route(name, file.bytes, kStockTheme);
    if (theme.route == ThemeRoute::Rendered) {
      clip->bytes = std::move(theme.rendered);
      clip->music.reset(load_music(clip->bytes));
      if (clip->music == nullptr) {
        theme.note = rendered_path_for(name) + ": " + Mix_GetError();
      } else {
        clip->music_volume = kRenderedMusicVolume;
        // Its release tail may outlast the MIDI file's last event.
        const double seconds = Mix_MusicDuration(clip->music.get());
        if (seconds > 0)
          clip->length = std::max(clip->length, std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(seconds)));
      }
    }
    // Which way the theme goes is no concern of a player's: said only on request.
    if (std::getenv("KORVALEN_DEBUG") != nullptr) {
      if (!theme.note.empty())
        std::fprintf(stderr, "korvalen: debug: %s; the theme plays %s\n", theme.note.c_str(),
                     kSynthesizer);
      else
        std::fprintf(
            stderr, "korvalen: debug: %s plays %s\n", name.c_str(),
            clip->music != nullptr ? ("from " + rendered_path_for(name)).c_str() : kSynthesizer);
    }
    // Without a soundfont the port starts nothing: the game goes on without its
    // theme. Windows plays MIDI through its own synthesizer and needs none,
    // but may have no synthesizer at all.
#ifdef _WIN32
    const bool synthesize = clip->music == nullptr && midi_output_present();
#else
    const bool synthesize = clip->music == nullptr && !theme_soundfont().empty();
#endif
#if KORVALEN_SYNTH_MUSIC
    if (synthesize && impl_->stereo16)
      clip->synth = std::make_unique<SynthMusic>(file.bytes, theme_soundfont(),
                                                 synth_settings(impl_->frequency), name);
    if (synthesize && !clip->synth) {
#else
    if (synthesize) {
#endif
      clip->bytes = file.bytes;
      clip->music.reset(load_music(clip->bytes));
      if (clip->music == nullptr) throw EMCIDeviceError(name + ": " + Mix_GetError());
    }
  }
  clip->quiet = &impl_->quiet;
  // Drop entries whose ports are gone, so reopening clips does not grow this.
  std::erase_if(impl_->clips, [](const std::weak_ptr<Clip>& w) { return w.expired(); });
  impl_->clips.push_back(clip);
  return std::make_unique<ClipPort>(std::move(clip));
}

void SdlAudio::pause(bool paused) {
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

void SdlAudio::mute(bool on) {
  // The device takes signed 16-bit samples (Mix_OpenAudio lets the format
  // not change), whose silence is all zeros.
  constexpr auto silence = [](void*, Uint8* stream, int len) {
    std::memset(stream, 0, static_cast<std::size_t>(len));
  };
  Mix_SetPostMix(on ? +silence : nullptr, nullptr);
}

}  // namespace kv
