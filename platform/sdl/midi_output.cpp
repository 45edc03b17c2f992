#include "platform/sdl/midi_output.h"

// Built for Windows only.
#include <windows.h>
// windows.h first: mmsystem.h uses its types.
#include <mmsystem.h>

#include <cstdio>
#include <string>

namespace kv {

namespace {

// What is missing, or an empty string when the MIDI mapper opens.
std::string missing_midi_output() {
  if (midiOutGetNumDevs() == 0) return "no MIDI output device";
  HMIDIOUT out = nullptr;
  const MMRESULT r = midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL);
  if (r == MMSYSERR_NOERROR) {
    midiOutClose(out);
    return {};
  }
  char text[MAXERRORLENGTH] = {};
  if (midiOutGetErrorTextA(r, text, sizeof text) != MMSYSERR_NOERROR || text[0] == '\0')
    return "the MIDI mapper does not open (error " + std::to_string(r) + ")";
  return "the MIDI mapper does not open (" + std::string(text) + ")";
}

}  // namespace

bool midi_output_present() {
  static const bool present = [] {
    const std::string missing = missing_midi_output();
    if (!missing.empty())
      std::fprintf(stderr,
                   "korvalen: no MIDI synthesizer on this system: %s; the theme will be silent\n",
                   missing.c_str());
    return missing.empty();
  }();
  return present;
}

}  // namespace kv
