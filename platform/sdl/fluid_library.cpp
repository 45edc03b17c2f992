#include "platform/sdl/fluid_library.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace kv {

namespace {

// Debian's FluidSynth 2 (libfluidsynth3); its interface has been stable since 2.0.
constexpr const char* kLibraryName = "libfluidsynth.so.3";

// FluidSynth's log levels, from panic to debug.
constexpr int kLogLevels = 5;
constexpr int kLogDebug = 4;
using LogFunction = void (*)(int, const char*, void*);

// Its messages, from whichever thread FluidSynth runs on. A tune it cannot
// keep up with makes it repeat one complaint for every event it drops, which
// would fill a disk; once is enough to say what went wrong.
void log_once(int level, const char* message, void*) {
  static std::mutex lock;
  static std::set<std::string> said;
  if (level >= kLogDebug || message == nullptr) return;
  const std::lock_guard<std::mutex> hold(lock);
  if (said.size() < 1000 && said.insert(message).second)
    std::fprintf(stderr, "korvalen: FluidSynth: %s\n", message);
}

template <typename F>
bool bind(void* object, F& function, const char* name) {
  function = reinterpret_cast<F>(SDL_LoadFunction(object, name));
  return function != nullptr;
}

const FluidLibrary* load() {
  void* object = SDL_LoadObject(kLibraryName);
  if (object == nullptr) {
    std::fprintf(stderr,
                 "korvalen: FluidSynth (%s) is not installed; a MIDI theme will be silent\n",
                 kLibraryName);
    return nullptr;
  }
  static FluidLibrary lib;
  LogFunction (*set_log)(int, LogFunction, void*) = nullptr;
  const bool whole =
      bind(object, lib.new_fluid_settings, "new_fluid_settings") &&
      bind(object, lib.delete_fluid_settings, "delete_fluid_settings") &&
      bind(object, lib.fluid_settings_setnum, "fluid_settings_setnum") &&
      bind(object, lib.fluid_settings_setint, "fluid_settings_setint") &&
      bind(object, lib.new_fluid_synth, "new_fluid_synth") &&
      bind(object, lib.delete_fluid_synth, "delete_fluid_synth") &&
      bind(object, lib.fluid_synth_sfload, "fluid_synth_sfload") &&
      bind(object, lib.fluid_synth_system_reset, "fluid_synth_system_reset") &&
      bind(object, lib.fluid_synth_get_active_voice_count, "fluid_synth_get_active_voice_count") &&
      bind(object, lib.fluid_synth_write_s16, "fluid_synth_write_s16") &&
      bind(object, lib.new_fluid_player, "new_fluid_player") &&
      bind(object, lib.delete_fluid_player, "delete_fluid_player") &&
      bind(object, lib.fluid_player_add_mem, "fluid_player_add_mem") &&
      bind(object, lib.fluid_player_play, "fluid_player_play") &&
      bind(object, lib.fluid_player_get_status, "fluid_player_get_status") &&
      bind(object, set_log, "fluid_set_log_function");
  if (!whole) {
    std::fprintf(stderr, "korvalen: %s is not FluidSynth 2 (%s); a MIDI theme will be silent\n",
                 kLibraryName, SDL_GetError());
    SDL_UnloadObject(object);
    return nullptr;
  }
  for (int level = 0; level < kLogLevels; ++level) set_log(level, &log_once, nullptr);
  return &lib;  // kept loaded for the rest of the run
}

}  // namespace

const FluidLibrary* fluid_library() {
  static const FluidLibrary* const lib = load();
  return lib;
}

}  // namespace kv
