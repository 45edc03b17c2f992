#!/usr/bin/env bash
# What the game plays, recorded through SDL's disk audio driver in an idle
# game: the theme from the start, the beep a second in, and the explosion when
# the meteor hits, each standing out from the theme; the explosion clearly
# above the body of the theme, which begins after its quiet intro.
source "$(dirname "$0")/lib.sh"

raw="$E2E_TMP/audio.raw"

start_x
start_game "$KORVALEN_ASSETS" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw"
await_window 674x488
start_play "$W"
await_window 677x453 30
await_recording "$raw" 130 40
wm_close "$W"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game exited with status $rc"
grep -q 'playing silently' "$E2E_TMP/game.err" && fail "the game did not use the disk audio device"

# Mean square of each hundredth of a second, mono, over the full band and
# above 3 kHz. The synthesised theme has next to nothing above 3 kHz, while
# the beep and the explosion have plenty, so the high band tells the effects
# apart from it.
paste <(audio_power "$raw" 100) <(audio_power "$raw" 100 highpass 3000) >"$E2E_TMP/power.txt"
# RMS of each tenth of a second, for finding the events.
awk '{ f += $1; h += $2 } NR % 10 == 0 { printf "%.5f\t%.5f\n", sqrt(f / 10), sqrt(h / 10); f = h = 0 }' \
  "$E2E_TMP/power.txt" >"$E2E_TMP/rms.txt"

awk '
  { full[NR - 1] = $1; high[NR - 1] = $2; n = NR }
  function fail(why) { print "FAIL: " why > "/dev/stderr"; bad = 1; exit 1 }
  END {
    if (bad) exit 1
    for (t0 = 0; t0 < n && full[t0] < 0.005; t0++);
    if (t0 > 20) fail("no sound in the first two seconds")
    for (t = t0; t < t0 + 4; t++) if (full[t] < 0.003) fail("the theme drops out at " t / 10 " s")
    for (tb = t0; tb < n && high[tb] < 0.01; tb++);
    if (tb - t0 < 3 || tb - t0 > 16) fail("no beep about a second after the theme starts")
    for (t = tb; t < n && high[t] >= 0.005; t++);
    for (te = t; te < n && high[te] < 0.01; te++);
    if (te >= n) fail("no explosion after the beep")
    if (te - tb < 6 || te - t0 < 25 || te - t0 > 46) fail("the first burst after the beep is at " (te - t0) / 10 " s, not at the hit")
    # The theme alone, between the beep and the hit, for comparison.
    m = 0
    for (t = t + 2; t < te - 1; t++) theme[m++] = full[t]
    if (m < 5) fail("too little theme between the beep and the hit")
    for (i = 1; i < m; i++)  # insertion sort: mawk has no asort
      for (j = i; j > 0 && theme[j - 1] > theme[j]; j--) { x = theme[j]; theme[j] = theme[j - 1]; theme[j - 1] = x }
    median = theme[int(m / 2)]
    loudest = 0
    for (t = te; t < te + 6 && t < n; t++) if (full[t] > loudest) loudest = full[t]
    if (loudest < 2 * median) fail("the explosion (" loudest ") is not louder than the theme (" median ")")
    printf "# theme from %.1f s, beep at +%.1f s, explosion at +%.1f s, %.1fx the theme\n",
      t0 / 10, (tb - t0) / 10, (te - t0) / 10, loudest / median
    printf "%d %d\n", t0, te > "/dev/stderr"
  }' "$E2E_TMP/rms.txt" 2>"$E2E_TMP/events.txt" || fail "the recording does not sound right (RMS per 0.1 s in rms.txt)"

# The explosion's first 100 ms, from the hundredth where its crack starts,
# against the body of the theme from 8 s on (after the quiet intro; the theme
# plays on under the results screen). Both are RMS over all their samples.
read -r t0 te <"$E2E_TMP/events.txt"
awk -v t0=$((t0 * 10)) -v from=$((te * 10 - 10)) '
  NR - 1 >= from && !start && sqrt($2) >= 0.01 { start = NR - 1 }
  start && NR - 1 < start + 10 { ex += $1; nex++ }
  NR - 1 >= t0 + 800 { body += $1; nbody++ }
  END {
    if (nex < 10 || nbody < 200) { print "FAIL: too short a recording" > "/dev/stderr"; exit 1 }
    db = 10 * log((ex / nex) / (body / nbody)) / log(10)
    printf "# explosion first 100 ms %.1f dB above the theme body\n", db
    if (db < 10) { printf "FAIL: the explosion is only %.1f dB above the theme\n", db > "/dev/stderr"; exit 1 }
  }' "$E2E_TMP/power.txt" || fail "the explosion is drowned by the theme (power per 10 ms in power.txt)"
note "ok"
