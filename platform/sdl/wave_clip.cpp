/*
 * Decodes an already checked WAVE file through SDL, converts it once to the mix format with an SDL
 * audio stream, and keeps the whole result in samples_. mix_into later adds samples to an output
 * buffer, starting from the position at_. The constructor leaves at_ at the end, so the clip is
 * silent until rewind sets it to zero. Each mix_into call moves at_ forward and reports whether
 * any samples are left.
 */
#include "platform/sdl/wave_clip.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/byte_cursor.h"
#include "platform/decode_budget.h"
#include "platform/errors.h"
#include "platform/sdl/sdl_handles.h"

namespace kv {

namespace {

// Owns the buffer that SDL_LoadWAV_RW fills, and frees it when the constructor returns or throws.
struct WavBuffer {
  Uint8* bytes = nullptr;
  Uint32 length = 0;
  ~WavBuffer() { SDL_FreeWAV(bytes); }
};

}  // namespace

WaveClip::WaveClip(const SoundFile& file, const std::string& name, int volume) : volume_(volume) {
  RWopsPtr rw(SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())));
  if (!rw) throw EMCIDeviceError(name + ": " + SDL_GetError());
  SDL_AudioSpec loaded{};
  WavBuffer wav;
  // A freesrc of 0 leaves the RWops in the hands of rw.
  if (SDL_LoadWAV_RW(rw.get(), 0, &loaded, &wav.bytes, &wav.length) == nullptr)
    throw EMCIDeviceError(name + ": " + SDL_GetError());
  // Bytes per frame, for example 16-bit stereo gives 2 * 2 = 4.
  const int frame_bytes = SDL_AUDIO_BITSIZE(loaded.format) / 8 * loaded.channels;
  const std::uint64_t frames = wav.length / static_cast<Uint32>(frame_bytes);
  const auto rate = static_cast<std::uint64_t>(loaded.freq);
  // Estimated size after conversion: the frame count is scaled from rate to kMixRate, rounded up
  // by adding rate - 1 before the division, then turned into bytes with kMixFrameBytes.
  const std::uint64_t mixed = (frames * kMixRate + rate - 1) / rate * kMixFrameBytes;
  if (mixed > kDecodeBudgetBytes) {
    throw EMCIDeviceError(name + ": too long: playing it at " + std::to_string(kMixRate) +
                          " Hz takes " + reading::mib_text(mixed) + ", a sound may take " +
                          reading::mib_text(kDecodeBudgetBytes));
  }
  AudioStreamPtr stream(SDL_NewAudioStream(loaded.format, loaded.channels, loaded.freq,
                                           AUDIO_S16SYS, kMixChannels, kMixRate));
  if (!stream) throw EMCIDeviceError(name + ": " + SDL_GetError());
  // mixed counts bytes, and an int16 sample is two of them; the 64 is spare room on top of the
  // estimate.
  samples_.reserve(static_cast<std::size_t>(mixed / 2) + 64);
  // A piece at a time, so that SDL's own buffers stay small.
  constexpr Uint32 kPiece = 16384;
  std::int16_t out[4096];
  // Pulls out everything the stream has converted so far. got is in bytes, so got / 2 samples are
  // appended.
  auto drain = [&] {
    for (int got; (got = SDL_AudioStreamGet(stream.get(), out, sizeof out)) > 0;)
      samples_.insert(samples_.end(), out, out + got / 2);
  };
  for (Uint32 at = 0; at < wav.length; at += kPiece) {
    // kPiece is rounded down to a whole number of frames; the last piece takes whatever bytes are
    // left.
    const Uint32 piece = std::min(kPiece / frame_bytes * frame_bytes, wav.length - at);
    if (SDL_AudioStreamPut(stream.get(), wav.bytes + at, static_cast<int>(piece)) != 0)
      throw EMCIDeviceError(name + ": " + SDL_GetError());
    drain();
  }
  // Flushing makes the stream release what it still holds, which the final drain then collects.
  SDL_AudioStreamFlush(stream.get());
  drain();
  at_ = samples_.size();  // not sounding until started
}

bool WaveClip::mix_into(std::int16_t* out, int frames) {
  // The lesser of the samples remaining and the samples asked for (frames times channels); once
  // the clip is finished, n is 0.
  const std::size_t n = std::min(samples_.size() - at_, std::size_t(frames) * kMixChannels);
  // Adds to what is already in out at volume_, rather than overwriting it.
  SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out), reinterpret_cast<const Uint8*>(&samples_[at_]),
                     AUDIO_S16SYS, static_cast<Uint32>(n * 2), volume_);
  at_ += n;
  return at_ < samples_.size();
}

std::chrono::microseconds WaveClip::length() const {
  // Samples divided by channels gives frames, converted to microseconds at kMixRate and truncated.
  return std::chrono::microseconds(samples_.size() / kMixChannels * 1000000 / kMixRate);
}

}  // namespace kv
