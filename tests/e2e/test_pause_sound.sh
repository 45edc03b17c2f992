#!/usr/bin/env bash
# The sound holds still while the game is paused (P), or is switched off (M):
# recorded through SDL's disk audio driver, the theme stops dead at the key,
# nothing is heard meanwhile, and the theme goes on after the key again.
#   test_pause_sound.sh [p|m]
source "$(dirname "$0")/lib.sh"

key=${1:-p}

raw="$E2E_TMP/audio.raw"

start_x
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw"
await_field
# The theme sounds a moment before the key, so the recording shows it stop.
await_start "$pf"
sleep 0.5
# Switched off, the game plays on: out of the meteor's lane, so it lasts.
[ "$key" = m ] && xdotool key Up
xdotool key "$key"
sleep 0.3
paused_at=$(stat -c %s "$raw" 2>/dev/null || echo 0)
await_recording "$raw" $((paused_at * 10 / AUDIO_BYTES_PER_SECOND + 25)) 20
xdotool key "$key"
await_recording "$raw" $((paused_at * 10 / AUDIO_BYTES_PER_SECOND + 45)) 20
wm_close "$pf"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game exited with status $rc"
grep -q 'playing silently' "$E2E_TMP/game.err" && fail "the game did not use the disk audio device"

paste <(audio_rms "$raw" 10) <(audio_rms "$raw" 10 highpass 3000) >"$E2E_TMP/rms.txt"
# In tenths of a second of the recording, which only roughly follows the clock.
awk '
  { full[NR - 1] = $1; high[NR - 1] = $2; n = NR }
  function fail(why) { print "FAIL: " why > "/dev/stderr"; bad = 1; exit 1 }
  END {
    if (bad) exit 1
    for (t0 = 0; t0 < n && full[t0] < 0.005; t0++);
    if (t0 >= n) fail("no sound at all")
    for (ts = t0; ts < n && full[ts] >= 0.0005; ts++);
    if (ts - t0 > 12) fail("the sound went on " (ts - t0) / 10 " s into the pause")
    for (te = ts; te < n && full[te] < 0.0005; te++);
    if (te - ts < 18) fail("the pause was silent for only " (te - ts) / 10 " s")
    if (te >= n) fail("the sound never came back")
    # The tenth the sound comes back in holds only part of it.
    for (t = te + 1; t < te + 6 && t < n; t++) if (full[t] < 0.003) fail("the theme does not go on after the pause")
    printf "# theme from %.1f s, silent %.1f s to %.1f s\n", t0 / 10, ts / 10, te / 10
  }' "$E2E_TMP/rms.txt" || fail "the recording does not sound right (RMS per 0.1 s in rms.txt)"
note "ok"
