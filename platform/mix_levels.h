// How loud each kind of sound plays, out of 128 (full scale), wherever the
// game mixes: its own mixer on the desktop, the page's audio graph in a browser.
//
// Mix budget. Everything can sound at once, and the mixer simply adds the
// voices, so the peaks are budgeted to sum to no more than full scale:
//   effects: generated with peaks at -6 dBFS (0.5); at channel volume 71/128
//            each peaks at 0.277, the three together at 0.832
//   theme:   FluidSynth's gain follows the music volume (gain = volume * 1.2 / 128);
//            at fluidsynth's own default gain of 0.2 the theme peaks at 0.185,
//            so volume 19 (gain 0.178) puts its peak at about 0.165
//   total:   0.997, so the sum never reaches the mixer's clamp.
// The theme sits low so that a crash is heard over it: the explosion's first
// 100 ms stand about 11 dB above the body of the theme (5 dB at equal peaks).
#pragma once

namespace kv {

constexpr int kFullVolume = 128;
constexpr int kEffectVolume = 71;
constexpr int kMusicVolume = 19;
// The synthesizer's gain is volume * 1.2 / 128, as SDL_mixer 2.6 set it when
// it drove FluidSynth (the disk-audio recordings of both routes agree). The
// stock theme is rendered at gain 0.6 (cmake/theme.cmake) and the mixer scales
// a decoded stream by volume / 128: 0.6 * 2v / 128 is that same v * 1.2 / 128.
constexpr int kRenderedMusicVolume = 2 * kMusicVolume;

}  // namespace kv
