#!/usr/bin/env bash
# test_bad_sound.sh CASE: a sound file that is legal but beyond what the game
# can play, in a copy of the game's files:
#   slow_wave   sfx/ex.wav at 1 Hz: its 28,665 frames would be 2.4 GB at the mixer's rate
#   dense_midi  sfx/Tema.mid with 800,000 notes at its first tick, which would
#               flood FluidSynth's queue and stall the game
# Start-up refuses it in the error dialog with a line naming the file,
# holding well under 100 MB and saying little else on standard error.
source "$(dirname "$0")/lib.sh"
case=$1

assets="$E2E_TMP/assets"
cp -r "$KORVALEN_ASSETS" "$assets"
case $case in
slow_wave)
  file=sfx/ex.wav
  # The rate and the bytes per second of its 16-bit mono fmt chunk.
  printf '\x01\x00\x00\x00\x02\x00\x00\x00' | dd of="$assets/$file" bs=1 seek=24 conv=notrunc status=none
  reason='too long: playing it at 22050 Hz takes .*'
  ;;
dense_midi)
  file=sfx/Tema.mid
  perl -e 'print pack("CCCC", 0, 0x90, 60, 100) x 800000, pack("CCCC", 0, 0xFF, 0x2F, 0)' |
    midi_file "$assets/$file"
  reason='more than 256 notes start within 10 ms (at 0 ms), which the synthesizer cannot play'
  ;;
*) fail "unknown case '$case'" ;;
esac

start_x
start_game "$assets" SDL_AUDIODRIVER=dummy
dialog_up() {
  DIALOG=$(xdotool search --name '^Korvalen$' 2>/dev/null | head -n1) && [ -n "$DIALOG" ] && viewable "$DIALOG"
}
wait_until 20 "the error dialog" dialog_up
peak_kib=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$GAME_PID/status")
focus "$DIALOG"
xdotool key Return
rc=$(game_exit_status)
[ "$rc" -ne 0 ] || fail "the game exited with status 0"
grep -qx "korvalen: $file: $reason" "$E2E_TMP/game.err" || fail "no 'korvalen: $file: $reason' on stderr"
[ "$(wc -l <"$E2E_TMP/game.err")" -le 3 ] || fail "more than the refusal on stderr"
note "peak RSS $((peak_kib / 1024)) MB"
((peak_kib < 100 * 1024)) || fail "the game held $((peak_kib / 1024)) MB"
note "ok"
