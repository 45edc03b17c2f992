/*
 * Streams an Ogg Vorbis file into the game's mix: stb_vorbis decodes it in 1024-frame pieces, an
 * SDL audio stream converts them to the mixer's rate and channels, and SDL_MixAudioFormat adds
 * them at the voice's volume. The object starts as finished, so rewind() must run before
 * mix_into() yields any sound.
 */
#include "platform/sdl/ogg_stream.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/sdl/stb_vorbis_names.h"
// The declarations only: stb_vorbis.cpp holds the decoder.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace kv {

namespace {

constexpr int kPieceFrames = 1024;

}  // namespace

OggStream::OggStream(const std::string& path, const std::string& name, int volume)
    : volume_(volume) {
  int error = 0;
  vorbis_ = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
  if (vorbis_ == nullptr)
    throw EMCIDeviceError(name + ": not an Ogg Vorbis stream (decoder error " +
                          std::to_string(error) + ")");
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
  channels_ = info.channels;
  convert_.reset(SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info.channels),
                                    static_cast<int>(info.sample_rate), AUDIO_S16SYS, kMixChannels,
                                    kMixRate));
  if (!convert_) {
    stb_vorbis_close(vorbis_);
    throw EMCIDeviceError(name + ": " + SDL_GetError());
  }
  // One buffer serves both the decoder's output and the converter's output, so it holds 1024
  // frames of whichever channel count is wider.
  piece_.resize(static_cast<std::size_t>(kPieceFrames) * std::max(channels_, kMixChannels));
  decoded_all_ = true;  // not sounding until started
}

OggStream::~OggStream() {
  stb_vorbis_close(vorbis_);
}

void OggStream::rewind() {
  stb_vorbis_seek_start(vorbis_);
  SDL_AudioStreamClear(convert_.get());
  decoded_all_ = false;
}

bool OggStream::mix_into(std::int16_t* out, int frames) {
  while (frames > 0) {
    const int want = std::min(frames, kPieceFrames) * kMixFrameBytes;
    // Decodes until a full piece of converted bytes is ready or the file is exhausted.
    while (!decoded_all_ && SDL_AudioStreamAvailable(convert_.get()) < want) {
      const int got = stb_vorbis_get_samples_short_interleaved(vorbis_, channels_, piece_.data(),
                                                               kPieceFrames * channels_);
      if (got > 0) {
        // got counts frames, so bytes are frames times channels times two bytes per sample.
        SDL_AudioStreamPut(convert_.get(), piece_.data(), got * channels_ * 2);
      } else {
        decoded_all_ = true;
        // Flushing releases the tail the converter still holds back.
        SDL_AudioStreamFlush(convert_.get());
      }
    }
    const int bytes = SDL_AudioStreamGet(convert_.get(), piece_.data(), want);
    // Once nothing is left, the rest of out is left as it was.
    if (bytes <= 0) return false;
    SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out), reinterpret_cast<const Uint8*>(piece_.data()),
                       AUDIO_S16SYS, static_cast<Uint32>(bytes), volume_);
    out += bytes / 2;
    frames -= bytes / kMixFrameBytes;
  }
  // True while decoded or unconverted sound still remains.
  return !decoded_all_ || SDL_AudioStreamAvailable(convert_.get()) > 0;
}

}  // namespace kv
