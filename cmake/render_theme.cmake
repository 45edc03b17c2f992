# cmake -DMIDI= -DSOUNDFONT= -DRATE= -DGAIN= -DOUT= -DFLUIDSYNTH= -DSOX=
#       (-DOGGENC= -DQUALITY= | -DLAME= -DBITRATE=) -P render_theme.cmake
#
# Renders a MIDI file with FluidSynth's own program, as the game's synthesizer
# would play it, and encodes it as Ogg Vorbis, or as MP3 when OUT ends in
# .mp3 (for browsers: see docs/differences.md). The release tail past the last
# note is cut where it falls under -70 dB (the rest is dither noise). The
# Ogg stream's serial number is fixed so that the same inputs give the same
# bytes; lame's output depends on its input alone.
set(mp3 FALSE)
if(OUT MATCHES "\\.mp3$")
  set(mp3 TRUE)
  set(encoder_vars LAME BITRATE)
else()
  set(encoder_vars OGGENC QUALITY)
endif()
foreach(var MIDI SOUNDFONT RATE GAIN OUT FLUIDSYNTH SOX ${encoder_vars})
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "render_theme.cmake: ${var} is not set")
  endif()
endforeach()
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
set(raw ${OUT}.render.wav)
set(cut ${OUT}.cut.wav)
execute_process(
  COMMAND ${FLUIDSYNTH} -n -i -q -F ${raw} -r ${RATE} -g ${GAIN} ${SOUNDFONT} ${MIDI}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0 OR NOT EXISTS ${raw})
  message(FATAL_ERROR "fluidsynth could not render ${MIDI} with ${SOUNDFONT} (status ${rc})")
endif()
execute_process(COMMAND ${SOX} ${raw} ${cut} reverse silence 1 0.01 -70d reverse
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sox could not trim ${raw} (status ${rc})")
endif()
if(mp3)
  # Constant bit rate; the Info frame lame writes first tells decoders its
  # delay and padding, so the decoded theme is as long as the rendering.
  # No ReplayGain: the game sets the level.
  execute_process(COMMAND ${LAME} --quiet --noreplaygain -b ${BITRATE} ${cut} ${OUT}
                  RESULT_VARIABLE rc)
  set(encoder lame)
else()
  execute_process(COMMAND ${OGGENC} -Q -q ${QUALITY} --serial 1 -o ${OUT} ${cut}
                  RESULT_VARIABLE rc)
  set(encoder oggenc)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${encoder} could not encode ${cut} (status ${rc})")
endif()
file(REMOVE ${raw} ${cut})
