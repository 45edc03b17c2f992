#!/usr/bin/env bash
# test_theme_route.sh CHANGE: the theme as recorded through SDL's disk audio
# driver, in a copy of the game's files changed by CHANGE:
#   stock     the shipped files: the rendering plays
#   missing   sfx/Tema.ogg removed: the synthesizer plays, and a debug line says why
#   damaged   one byte of sfx/Tema.ogg changed: likewise
#   replaced  a player's own sfx/Tema.mid: the synthesizer plays
#   huge      sfx/Tema.ogg a sparse 1 GiB file: refused unread, the synthesizer plays
# Either way the theme starts at once and at one level, the game holds well
# under 100 MB, and FluidSynth is loaded only when the synthesizer plays.
source "$(dirname "$0")/lib.sh"
change=${1:?which change}

assets="$E2E_TMP/assets"
cp -r "$KORVALEN_ASSETS" "$assets"
flip() { printf "\\x$(printf %02x $(($(od -An -tu1 -j"$2" -N1 "$1") ^ 1)))" |
  dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
case $change in
  stock) ;;
  missing) rm "$assets/sfx/Tema.ogg" ;;
  damaged) flip "$assets/sfx/Tema.ogg" 5000 ;;
  replaced) flip "$assets/sfx/Tema.mid" 29 ;;  # the track's name: still a valid file
  huge) truncate -s 1G "$assets/sfx/Tema.ogg" ;;
  *) fail "unknown change $change" ;;
esac

raw="$E2E_TMP/audio.raw"
start_x
start_game "$assets" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" KORVALEN_DEBUG=1
await_window 674x488
start_play "$W"
await_recording "$raw" 30
peak_kib=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$GAME_PID/status")
fluid_mapped=$(grep -c libfluidsynth "/proc/$GAME_PID/maps" || true)
wm_close "$W"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game exited with status $rc"

case $change in
  stock) line='sfx/Tema.mid plays from sfx/Tema.ogg' ;;
  missing) line='sfx/Tema.ogg is missing; the theme plays through FluidSynth' ;;
  damaged | huge) line='sfx/Tema.ogg is damaged .*; the theme plays through FluidSynth' ;;
  replaced) line='sfx/Tema.mid plays through FluidSynth' ;;
esac
[ "$(grep -c "^korvalen: debug: .*Tema" "$E2E_TMP/game.err")" -eq 1 ] ||
  fail "not one debug line about the theme"
grep -q "^korvalen: debug: $line\$" "$E2E_TMP/game.err" || fail "no debug line: $line"
note "peak RSS $((peak_kib / 1024)) MB"
((peak_kib < 100 * 1024)) || fail "the game held $((peak_kib / 1024)) MB"
if [ "$change" = stock ]; then
  [ "$fluid_mapped" -eq 0 ] || fail "FluidSynth was loaded for the rendered theme"
else
  [ "$fluid_mapped" -gt 0 ] || fail "FluidSynth was not loaded for the synthesizer"
fi

# The theme's level: the median RMS of the tenths of a second over its first
# 2.5 s, so that the beep a second in does not count.
level=$(audio_rms "$raw" 10 silence 1 0.005 0.5% trim 0 2.5 |
  awk '{ r[k++] = $1 }
    END { for (i = 1; i < k; i++) for (j = i; j > 0 && r[j - 1] > r[j]; j--) { x = r[j]; r[j] = r[j - 1]; r[j - 1] = x }
          printf "%.2f\n", k ? 20 * log(r[int(k / 2)]) / log(10) : -99 }')
note "theme level $level dB"
# Both routes measured -39.5 dB on the shipped theme (music volume 19, low
# enough that the explosion stands 10 dB above it).
awk -v l="$level" 'BEGIN { exit !(l > -41.0 && l < -38.0) }' || fail "the theme plays at $level dB"
note "ok"
