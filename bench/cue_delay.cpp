// How late a cue starts: the game's own audio output (kv::SdlAudio) on SDL's
// disk driver, each effect started after a silence, with the device left
// awake and with it put to sleep in between as the game's loop does.
//
// The delay runs from the request to the moment the buffer holding the cue's
// first non-zero sample was handed to the driver, plus that sample's place
// in it. The driver writes each mixed buffer at once, but through stdio, so
// the file grows a whole stdio block (st_blksize, 4096 bytes: 46.4 ms) after
// the block's first buffer was handed over; the time the file grows is taken
// back by that much. The mixer's own period (512 frames, 23.2 ms) bounds
// the delay with the device awake.
//
// usage: SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE korvalen-bench-cue TRIALS
//        (run in assets/); prints per mode and cue
//        "MODE CUE median_ms max_ms asleep_trials"
#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_audio.h"
#include "platform/sound_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 22050, kFrameBytes = 4;  // as the game opens the device

long file_size(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

bool device_asleep() {
  for (SDL_AudioDeviceID id = 1; id <= 32; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PAUSED) return true;
  return false;
}

// Waits for the first non-zero sample written at or after byte `from`;
// returns when it was handed to the driver, in ms after `asked` (negative:
// never within two seconds).
double first_sound_ms(const char* path, long from, Clock::time_point asked) {
  struct stat st {};
  const long block = stat(path, &st) == 0 && st.st_blksize > 0 ? st.st_blksize : 4096;
  const double block_ms = static_cast<double>(block / kFrameBytes) * 1000.0 / kRate;
  long seen = from;
  std::vector<char> buf;
  while (Clock::now() - asked < std::chrono::seconds(2)) {
    const long size = file_size(path) / kFrameBytes * kFrameBytes;
    if (size > seen) {
      // Where the new bytes begin within their stdio block.
      const double block_start_ms =
          static_cast<double>((seen % block) / kFrameBytes) * 1000.0 / kRate;
      const Clock::time_point written = Clock::now();
      std::ifstream in(path, std::ios::binary);
      in.seekg(seen);
      buf.resize(static_cast<std::size_t>(size - seen));
      in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
      for (std::size_t i = 0; i < buf.size(); ++i) {
        if (buf[i] != 0) {
          const double in_block =
              block_start_ms + static_cast<double>(i / kFrameBytes) * 1000.0 / kRate;
          return std::chrono::duration<double, std::milli>(written - asked).count() - block_ms +
                 in_block;
        }
      }
      seen = size;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  return -1e9;
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = argc > 1 ? std::atoi(argv[1]) : 10;
  const char* path = std::getenv("SDL_DISKAUDIOFILE");
  if (path == nullptr || trials < 1) {
    std::fprintf(stderr, "usage: SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE %s TRIALS\n", argv[0]);
    return 2;
  }
  SDL_Init(SDL_INIT_EVENTS);
  kv::SdlAudio audio;
  audio.settle();  // the device open, as the game has it from its first frame
  for (const char* mode : {"awake", "asleep"}) {
    for (const char* cue : {"sfx/spacebeep.wav", "sfx/ex.wav", "sfx/ufo.wav"}) {
      const kv::SoundFile file = kv::load_sound_file(cue);
      auto port = audio.open(file, cue);
      std::vector<double> ms;
      int asleep = 0;
      for (int t = 0; t < trials; ++t) {
        // A silence after the last cue, staggered so that the request falls
        // at every point of the device's buffer.
        const auto quiet =
            std::chrono::microseconds(file.length_us) + std::chrono::milliseconds(150 + 7 * t);
        const Clock::time_point until = Clock::now() + quiet;
        while (Clock::now() < until) {
          if (std::string(mode) == "asleep") audio.rest_if_quiet();
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        asleep += device_asleep() ? 1 : 0;
        const long from = file_size(path) / kFrameBytes * kFrameBytes;
        const Clock::time_point asked = Clock::now();
        port->start();
        ms.push_back(first_sound_ms(path, from, asked));
      }
      std::sort(ms.begin(), ms.end());
      if (ms.front() < -1e8) {
        std::printf("%s %s never never %d\n", mode, cue + 4, asleep);
      } else {
        std::printf("%s %s %.1f %.1f %d\n", mode, cue + 4, ms[ms.size() / 2], ms.back(), asleep);
      }
      std::fflush(stdout);
    }
  }
  SDL_Quit();
  return 0;
}
