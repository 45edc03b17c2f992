#!/usr/bin/env bash
# A player's own Tema.mid under Wine, which has no MIDI synthesizer: the game
# says so once on standard error, however often the theme is opened, and
# plays on, silent where the theme would be.
source "$(dirname "$0")/lib.sh"

data="$E2E_TMP/data"
cp -r "$KORVALEN_ASSETS" "$data"
# One bit of the track's name: still a valid file, but not the one rendered.
flip() { printf "\\x$(printf %02x $(($(od -An -tu1 -j"$2" -N1 "$1") ^ 1)))" |
  dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
flip "$data/sfx/Tema.mid" 29
said() { grep -c 'no MIDI synthesizer' "$E2E_TMP/game.err" || true; }

start_x
GAME_ARGS=(--no-save)
start_game "$data" SDL_AUDIODRIVER=dummy
await_window 674x488 60
start_play "$W"
# Left alone, the meteor ends the first game within seconds.
await_window 677x453 60
[ "$(said)" -eq 1 ] || fail "the missing synthesizer was told $(said) times in the first game"
# Playing again opens the theme anew, in the same process.
focus "$W"
xdotool key Return
await_window 674x488 30
pf=$W
learn_clock 2
wait_until 30 "the second game's clock to reach 2" clock_at_least "$pf" 2
[ "$(said)" -eq 1 ] || fail "the missing synthesizer was told $(said) times in two games"
# Windows' C runtime ends the lines with a carriage return.
tr -d '\r' <"$E2E_TMP/game.err" | grep -q 'no MIDI synthesizer on this system: .*; the theme will be silent$' ||
  fail "the line does not say what is missing: $(cat "$E2E_TMP/game.err")"
wm_close "$pf"
rc=$(game_exit_status 30)
[ "$rc" -eq 0 ] || fail "the game exited with status $rc"
note "ok: $(grep 'no MIDI' "$E2E_TMP/game.err" | tr -d '\r')"
