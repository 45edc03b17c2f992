// FluidSynth, loaded from the system the first time a theme needs it (a
// player's own Tema.mid). The stock theme plays from its rendering, so a
// game that never needs the synthesizer never maps it, nor the dozens of
// libraries it pulls in.
#pragma once

#include <cstddef>

namespace kv {

struct FluidSettings;
struct FluidSynth;
struct FluidPlayer;

// The part of FluidSynth 2's interface the game uses, as its library exports it.
struct FluidLibrary {
  FluidSettings* (*new_fluid_settings)();
  void (*delete_fluid_settings)(FluidSettings*);
  int (*fluid_settings_setnum)(FluidSettings*, const char*, double);
  int (*fluid_settings_setint)(FluidSettings*, const char*, int);
  FluidSynth* (*new_fluid_synth)(FluidSettings*);
  void (*delete_fluid_synth)(FluidSynth*);
  int (*fluid_synth_sfload)(FluidSynth*, const char*, int);
  int (*fluid_synth_system_reset)(FluidSynth*);
  int (*fluid_synth_get_active_voice_count)(FluidSynth*);
  int (*fluid_synth_write_s16)(FluidSynth*, int, void*, int, int, void*, int, int);
  FluidPlayer* (*new_fluid_player)(FluidSynth*);
  void (*delete_fluid_player)(FluidPlayer*);
  int (*fluid_player_add_mem)(FluidPlayer*, const void*, std::size_t);
  int (*fluid_player_play)(FluidPlayer*);
  int (*fluid_player_get_status)(FluidPlayer*);
};

inline constexpr int kFluidOk = 0;
inline constexpr int kFluidPlayerPlaying = 1;

// The library, loaded on the first call; null when it is not installed or
// lacks a function, which the first call says once on standard error. Its
// own messages go to standard error too, each said once, however often
// FluidSynth repeats it.
const FluidLibrary* fluid_library();

}  // namespace kv
