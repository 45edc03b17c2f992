#!/usr/bin/env bash
# korvalen.exe under Wine, left alone: its window with the game's caption and
# the headless render's pixels, the results screen when the meteor hits, and
# the cues in a disk-audio recording.
source "$(dirname "$0")/lib.sh"

raw="$E2E_TMP/audio.raw"
# Signed 16-bit stereo at 22050 Hz, as platform/sdl/sdl_audio.cpp opens it.
readonly RATE=22050 BYTES_PER_SECOND=$((22050 * 2 * 2))

start_x
sim_snapshots '' 1000 0
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw"
await_window 674x488 60
pf=$W
start_play "$pf"
await_start "$pf"
[ "$(wm_name "$pf")" = "$CAPTION" ] || fail "caption is '$(wm_name "$pf")'"
shot "$pf" "$E2E_TMP/start.png" || fail "cannot read the playing field's pixels"
[ "$(pixel "$E2E_TMP/start.png" 1 200)" = C0C0C0 ] || fail "left margin is not silver"
[ "$(pixel "$E2E_TMP/start.png" 300 3)" = 000000 ] || fail "top bar is not black"
diff=$(differing_pixels "$E2E_TMP/start.png" "$E2E_TMP/sim/0.png")
((diff < 1500)) || fail "$diff pixels differ from the headless render"

# Left alone, the ship is hit within seconds and the results screen follows.
await_window 677x453 60
long_enough() { [ -f "$raw" ] && (($(stat -c %s "$raw") >= 5 * BYTES_PER_SECOND)); }
wait_until 30 "five seconds of recorded sound" long_enough
wm_close "$W"
rc=$(game_exit_status 30)
[ "$rc" -eq 0 ] || fail "the game exited with status $rc"

# Above 3 kHz, tenth by tenth: the beep a second in, then the explosion after
# a quiet stretch.
sox -t raw -r $RATE -e signed -b 16 -c 2 "$raw" -t dat - remix 1v0.5,2v0.5 highpass 3000 |
  awk -v per=$((RATE / 10)) 'NR > 2 { s += $2 * $2; if (++n == per) { printf "%.5f\n", sqrt(s / n); n = 0; s = 0 } }' \
    >"$E2E_TMP/high.txt"
awk '
  { high[NR - 1] = $1; n = NR }
  END {
    for (tb = 0; tb < n && high[tb] < 0.01; tb++);
    if (tb >= n) { print "FAIL: no beep" > "/dev/stderr"; exit 1 }
    for (t = tb; t < n && high[t] >= 0.005; t++);
    for (te = t; te < n && high[te] < 0.01; te++);
    if (te >= n) { print "FAIL: no explosion after the beep" > "/dev/stderr"; exit 1 }
    if (te - tb < 6) { print "FAIL: the burst at " te / 10 " s follows the beep too soon" > "/dev/stderr"; exit 1 }
  }' "$E2E_TMP/high.txt" || fail "the recording lacks a cue (tenths in $E2E_TMP/high.txt)"
note "ok"
