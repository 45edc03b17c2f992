#!/usr/bin/env bash
# A player's own Tema.mid that makes FluidSynth complain on every note: it asks
# 50 times for an instrument bank the soundfont lacks. The complaint reaches
# standard error once, through the game's own log, and the theme plays on.
source "$(dirname "$0")/lib.sh"

assets="$E2E_TMP/assets"
cp -r "$KORVALEN_ASSETS" "$assets"
# Bank 100, then 50 times program 5 and a note, 10 ticks (52 ms) apart.
perl -e 'print pack("CCCC", 0, 0xB0, 0, 100), pack("CCCCCCC", 0, 0xC0, 5, 10, 0x90, 60, 100) x 50,
  pack("CCCC", 0, 0xFF, 0x2F, 0)' | midi_file "$assets/sfx/Tema.mid"

raw="$E2E_TMP/audio.raw"
start_x
start_game "$assets" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw"
await_field
await_recording "$raw" 30
wm_close "$pf"
rc=$(game_exit_status)
[ "$rc" -eq 0 ] || fail "the game exited with status $rc"

line='korvalen: FluidSynth: Instrument not found on channel 0 [bank=100 prog=5], substituted [bank=0 prog=5]'
[ "$(grep -cxF "$line" "$E2E_TMP/game.err")" -eq 1 ] || fail "not said exactly once: $line"
# SDL's disk driver announces itself; apart from that, the one line.
[ "$(grep -vc '^CRITICAL:' "$E2E_TMP/game.err")" -eq 1 ] || fail "more than that one line on standard error"
audio_rms "$raw" 10 | awk '$1 >= 0.003 { n++ } END { exit n < 5 }' || fail "the theme did not play"
note "ok"
